// The feedback page through its widgets, over a scripted own cloud, on the virtual clock.
#include "shell/views/feedback_screen_view.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/records/exceptions.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"

namespace brimlode::shell::views {
namespace {

using namespace std::chrono_literals;

// The own cloud as the page sees it: a session or none (and whether restoring finds one), the
// requests it was asked to send and how each is answered.
class ScriptedCloudFeedback final : public CloudFeedback {
 public:
  // The clock is held by reference and must outlive this object; both waits below end only when a
  // test advances it.
  explicit ScriptedCloudFeedback(platform::Timers& timers) : timers_(timers) {}

  enum class Answer { accepted, refused, unreachable };

  bool signedIn() const override { return session; }
  // The call is counted before the wait, while `session` changes 10 virtual milliseconds later. It
  // takes the value of `sessionStored`, so a restore can also end signed out.
  platform::Task<void> loadSession() override {
    ++loads;
    co_await timers_.delay(10ms);
    session = sessionStored;
  }
  platform::Task<void> submitFeedback(std::string appVersion, std::string deviceInfo,
                                      std::string text, std::string type) override {
    // The request is recorded before the wait, so `sent` grows as soon as the page calls. `answer`
    // is read only after the 100 ms.
    sent.push_back({appVersion, deviceInfo, text, type});
    co_await timers_.delay(100ms);
    // The page shows this exception's own text to the user, while the plain runtime_error below
    // leads to the fixed connection message.
    if (answer == Answer::refused) throw core::PellixCloudException("Zu viele Anfragen.");
    if (answer == Answer::unreachable) throw std::runtime_error("connection refused");
  }

  bool session = true;
  bool sessionStored = false;
  int loads = 0;
  Answer answer = Answer::accepted;
  std::vector<std::array<std::string, 4>> sent;

 private:
  platform::Timers& timers_;
};

// The toolkit is up before the fixture's window is made.
struct ToolkitUp {
  ToolkitUp() : ready(testing::initGtk()) {}
  bool ready;
};

// Base classes are constructed before data members, so ToolkitUp initialises GTK before `window_`
// exists. Doing it in SetUp would be too late, because SetUp runs after the whole fixture is
// constructed.
class FeedbackScreenTest : public ::testing::Test, protected ToolkitUp {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    page_ = std::make_unique<FeedbackPage>(
        context_.context(), cloud_,
        FeedbackSources{.packageInfo =
                            [] {
                              return platform::PackageInfo{"1.2.0", "42"};
                            },
                        .deviceInfo = [] { return std::string("linux Testux 1"); }});
    window_.add(page_->widget());
    window_.show_all();
    brimlode::testing::drainMainContext();
  }

  void type(const std::string& text) { page_->panel().field().get_buffer()->set_text(text); }
  // Draining runs the queued work but does not move the virtual clock, so a request started here
  // stays unanswered until pass() is called.
  void clickSend() {
    testing::clickWidget(page_->panel().sendButton());
    brimlode::testing::drainMainContext();
  }
  // The drain after the advance lets work queued by the expired waits finish before the test looks
  // at the result.
  void pass(std::chrono::milliseconds time) {
    context_.clock.advanceBy(time);
    brimlode::testing::drainMainContext();
  }
  std::string fieldText() { return page_->panel().field().get_buffer()->get_text(); }
  const std::vector<std::string>& snacks() { return context_.snackSurface.shown; }

  // The order of these members matters: `cloud_` takes a reference to the clock inside `context_`,
  // and `page_` comes last so that it is destroyed first, while the window, cloud and context
  // still exist.
  brimlode::testing::RecordingScreenContext context_;
  ScriptedCloudFeedback cloud_{context_.clock};
  Gtk::Window window_;
  std::unique_ptr<FeedbackPage> page_;
};

struct ValidationCase {
  // Also becomes the GoogleTest parameter name, so it must be unique and made of letters, digits
  // or underscores.
  const char* label;
  const char* text;
  // Empty when the text is valid.
  std::optional<std::string> message;
};
// GoogleTest finds this by argument-dependent lookup and prints the label for a row, so it has to
// stay in the namespace of ValidationCase.
void PrintTo(const ValidationCase& row, std::ostream* out) { *out << row.label; }

class FeedbackValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(FeedbackValidationTest, ValidatesTheTrimmedText) {
  EXPECT_EQ(FeedbackScreen::validate(GetParam().text), GetParam().message);
}

constexpr char kTooShort[] = "Bitte gib etwas mehr Details an (min. 10 Zeichen).";
constexpr char kEmpty[] = "Bitte beschreibe dein Feedback.";

// The limit is ten characters, counted after trimming: "  012345678  " has 13 characters but trims
// to nine and is refused, while ten digits between whitespace pass. Text that trims to nothing
// gets kEmpty, although it is also shorter than ten.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeedbackValidationTest,
    ::testing::Values(ValidationCase{"FourLettersWithSpacesAround", "   Test   ", kTooShort},
                      ValidationCase{"ExactlyTenAfterTrimming", " \n0123456789\t ", std::nullopt},
                      ValidationCase{"NineAfterTrimming", "  012345678  ", kTooShort},
                      ValidationCase{"TenUmlautsAreTenCharacters", "ääääääääää", std::nullopt},
                      ValidationCase{"SpacesOnly", "      ", kEmpty},
                      ValidationCase{"Nothing", "", kEmpty}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FeedbackScreenTest, EachKindSendsItsTypeTextWithTheTrimmedTextAndItsHint) {
  struct Kind {
    FeedbackType type;
    const char* typeText;
    const char* hintStart;
  };
  for (const Kind& kind : {Kind{FeedbackType::other, "sonstiges", "Dein Feedback..."},
                           Kind{FeedbackType::feature, "feature", "Was wünschst du dir?"},
                           Kind{FeedbackType::bug, "bug", "Beschreibe den Fehler"}}) {
    testing::clickWidget(page_->panel().kindChoice(kind.type));
    brimlode::testing::drainMainContext();
    EXPECT_EQ(page_->controller().type(), kind.type);
    // Only the start of the hint is compared; raw() gives the UTF-8 std::string, which has
    // starts_with.
    EXPECT_TRUE(page_->panel().hint().get_text().raw().starts_with(kind.hintStart));
    cloud_.answer = ScriptedCloudFeedback::Answer::refused;  // keeps the page open
    type("  Der Export bricht ab.\n ");
    clickSend();
    // The refusal has to arrive before the next round, since a click during a pending request
    // sends nothing.
    pass(100ms);
    ASSERT_FALSE(cloud_.sent.empty());
    // "1.2.0+42" is the version and the build number from SetUp joined by a plus sign.
    EXPECT_EQ(cloud_.sent.back(),
              (std::array<std::string, 4>{"1.2.0+42", "linux Testux 1", "Der Export bricht ab.",
                                          kind.typeText}));
  }
  EXPECT_EQ(cloud_.sent.size(), 3u);
}

TEST_F(FeedbackScreenTest, AnInvalidTextShowsTheMessageUnderTheFieldAndSendsNothing) {
  type("  kurz ");
  clickSend();
  EXPECT_TRUE(page_->panel().fieldError().get_visible());
  EXPECT_EQ(page_->panel().fieldError().get_text(), kTooShort);
  EXPECT_TRUE(cloud_.sent.empty());

  // The same page must recover: a valid text hides the old message and is sent. No time has to
  // pass for `sent` to grow, because the request is recorded before its wait.
  type("Jetzt lang genug.");
  clickSend();
  EXPECT_FALSE(page_->panel().fieldError().get_visible());
  EXPECT_EQ(cloud_.sent.size(), 1u);
}

TEST_F(FeedbackScreenTest, AcceptedThanksAndClosesThePage) {
  type("Alles funktioniert super.");
  clickSend();
  // The clock has not moved since the click, so the request is still waiting for its answer here.
  EXPECT_TRUE(page_->controller().sending());
  pass(100ms);
  EXPECT_EQ(snacks(), std::vector<std::string>{"Danke für dein Feedback!"});
  EXPECT_EQ(context_.navigation, std::vector<std::string>{"pop RecordedScreen"});
}

TEST_F(FeedbackScreenTest, ARefusalOrNoConnectionSaysSoAndKeepsTheText) {
  cloud_.answer = ScriptedCloudFeedback::Answer::refused;
  type("Die Suche ist zu langsam.");
  clickSend();
  pass(100ms);
  cloud_.answer = ScriptedCloudFeedback::Answer::unreachable;
  // The text is not typed again: this click sends what the refusal left in the field, and a second
  // message appears only if the page accepts a new attempt after a failure.
  clickSend();
  pass(100ms);

  EXPECT_EQ(snacks(), (std::vector<std::string>{"Zu viele Anfragen.", kFeedbackConnectionError}));
  EXPECT_EQ(fieldText(), "Die Suche ist zu langsam.");
  EXPECT_FALSE(page_->controller().sending());
  EXPECT_TRUE(page_->panel().sendButton().get_sensitive());
  EXPECT_TRUE(context_.navigation.empty());
}

TEST_F(FeedbackScreenTest, SignedOutAfterTheRestoreAsksToSignInAndSendsNothing) {
  cloud_.session = false;
  type("Bitte Dark Mode für alles.");
  clickSend();
  // Ten milliseconds complete the restore, which copies the false `sessionStored`, so the page
  // ends up signed out.
  pass(10ms);
  EXPECT_EQ(cloud_.loads, 1);
  EXPECT_EQ(snacks(), std::vector<std::string>{kFeedbackNotSignedIn});
  EXPECT_TRUE(cloud_.sent.empty());

  cloud_.sessionStored = true;
  clickSend();
  // Enough for the restore alone; the request that follows is already recorded, though its 100 ms
  // answer is still pending.
  pass(10ms);
  EXPECT_EQ(cloud_.sent.size(), 1u);
}

TEST_F(FeedbackScreenTest, ASecondClickWhileSendingOrRestoringSendsNothing) {
  type("Doppelt hält nicht besser.");
  clickSend();
  EXPECT_FALSE(page_->panel().sendButton().get_sensitive());
  // Goes past the insensitive button straight to the controller, which must refuse a second
  // request by itself.
  page_->controller().submit("Doppelt hält nicht besser.");
  pass(100ms);
  EXPECT_EQ(cloud_.sent.size(), 1u);
}

TEST_F(FeedbackScreenTest, ThePageGoneDuringTheRestoreShowsNothing) {
  cloud_.session = false;
  cloud_.sessionStored = true;
  type("Schließe gleich die Seite.");
  clickSend();
  // The restore is still waiting at this point. It would have found a stored session and gone on
  // to send, so the empty `sent` below shows that disposal stopped the flow. The 100 ms that
  // follow are well beyond the 10 ms the restore needs.
  page_->dispose();
  context_.dispose();
  pass(100ms);
  EXPECT_TRUE(snacks().empty());
  EXPECT_TRUE(cloud_.sent.empty());
  EXPECT_EQ(fieldText(), "");
}

TEST_F(FeedbackScreenTest, TheFieldTakesAtMost5000CharactersAndEnterMakesANewLine) {
  // One character over the limit, so exactly one is dropped.
  page_->panel().field().get_buffer()->insert_at_cursor(std::string(5001, 'x'));
  EXPECT_EQ(page_->panel().field().get_buffer()->get_char_count(), 5000);
  type("Zeile");
  page_->panel().field().grab_focus();
  testing::giveWindowFocus(window_);
  // The key press goes to the focused widget and the newline is inserted at the cursor, so both
  // are set before Return is pressed.
  page_->panel().field().get_buffer()->place_cursor(page_->panel().field().get_buffer()->end());
  testing::pressKey(window_, GDK_KEY_Return);
  brimlode::testing::drainMainContext();
  EXPECT_EQ(fieldText(), "Zeile\n");
}

}  // namespace
}  // namespace brimlode::shell::views
