/*
 * Runs the navigator, snack bar and confirmation dialogs together in a real GTK window and checks
 * what reaches the user, the opener of a route and the observers. The fixture registers simple
 * pages, builds a WindowShell and opens the home page, so each test starts at depth 1. Pushes give
 * tasks, which await turns into an Opened record the test can read after clicks, keys or drags.
 * Time comes from a virtual clock, so bars expire when a test advances it and no test waits for
 * real seconds.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <any>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/spawn.h"
#include "platform/brimlode_exception.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/widget_screen.h"
#include "shell/views/window_shell.h"
#include "tests/shell/themed_display.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell::views {
namespace {

using namespace std::chrono_literals;
using core::SnackType;

// A page with one text field that counts its disposals and keeps a copy of its context, as a
// controller does.
class FieldScreen final : public WidgetScreen {
 public:
  // The field starts with text so that a test can see dispose empty it. disposals may be null for
  // a screen whose disposals don't matter.
  FieldScreen(ScreenContext& context, std::string typeName, int* disposals)
      : context_(context), typeName_(std::move(typeName)), disposals_(disposals) {
    box_->pack_start(*field_, Gtk::PACK_SHRINK);
    field_->set_text("geheim");
    box_->show_all();
  }
  std::string typeName() const override { return typeName_; }
  void dispose() override {
    if (disposals_ != nullptr) ++*disposals_;
    emptyTextFields(*box_);
  }
  Gtk::Widget& widget() override { return *box_; }
  Gtk::Entry& field() { return *field_; }
  // Public so that tests can copy it and go on using the copy after the screen has closed.
  ScreenContext context_;

 private:
  std::string typeName_;
  int* disposals_;
  Gtk::Box* box_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  Gtk::Entry* field_ = Gtk::make_managed<Gtk::Entry>();
};

// Starts a push and keeps what its opener gets.
struct Opened {
  // Needed beside result, because a route closed without a value leaves result empty, just as it
  // is while the route is open.
  bool done = false;
  Navigator::Result result;
};
// Runs a small coroutine that waits for the route to close. The lambda captures nothing and takes
// the task and the record as parameters, because parameters are moved into the coroutine's frame
// while captures would die with the temporary lambda. The record is shared, so it outlives
// whichever of test and coroutine ends first. done is set last, when the result is already in
// place.
std::shared_ptr<Opened> await(platform::Task<Navigator::Result> closing) {
  auto opened = std::make_shared<Opened>();
  platform::spawn([](platform::Task<Navigator::Result> task,
                     std::shared_ptr<Opened> out) -> platform::Task<void> {
    out->result = co_await task;
    out->done = true;
  }(std::move(closing), opened));
  return opened;
}

class NavigationViewTest : public ::testing::Test {
 protected:
  // The order matters: GTK must be initialised before the window is made, the routes are
  // registered before they are pushed, and the observer is added before the first push so that
  // events_ begins with "push /home".
  void SetUp() override {
    ASSERT_TRUE(testing::initGtk()) << "no X display";
    display_.install();
    window_.emplace();
    window_->set_default_size(480, 720);
    routes_.registerPage("/home", page("HomeScaffold"));
    routes_.registerPage("/feedback", page("FeedbackScreen"));
    routes_.registerPage("/entry/detail", page("EntryDetailScreen"));
    shell_.emplace(*window_, routes_, clock_, &display_.theme);
    observer_ = shell_->navigator().addObserver(
        [this](NavigationEvent event, const Route* route, const Route*) {
          // Indexed by the numeric value of the event, so the texts must stay in the order of the
          // NavigationEvent enumerators.
          static const char* kEvents[] = {"push ", "pop ", "remove ", "replace "};
          events_.push_back(kEvents[static_cast<int>(event)] + routeName(route));
        });
    homePage_ = await(shell_->navigator().pushNamed("/home"));
    testing::snapshot(*window_);
  }

  // Makes a builder that remembers the screen it built last in lastScreen_. That pointer does not
  // own the screen, so a test should copy what it needs, such as the context, before the route
  // closes.
  PageBuilder page(std::string typeName) {
    return [this, typeName](ScreenContext& context, const std::any&) {
      auto screen = std::make_unique<FieldScreen>(context, typeName, &disposals_);
      lastScreen_ = screen.get();
      return screen;
    };
  }
  Navigator& navigator() { return shell_->navigator(); }
  SnackBarView& bar() { return shell_->snackBarView(); }
  // The dialog's card content on top.
  Gtk::Widget& topWidget() {
    // Works while the top route shows a WidgetScreen; for another kind of screen the cast would
    // give null.
    return dynamic_cast<WidgetScreen*>(navigator().top()->screen())->widget();
  }

  // Members are destroyed in reverse order, so shell_ goes before the window, routes, clock and
  // theme it was given. Keep it declared after them.
  testing::ThemedDisplay display_;
  brimlode::testing::VirtualClock clock_;
  RouteTable routes_;
  std::optional<Gtk::Window> window_;
  std::optional<WindowShell> shell_;
  platform::Subscription observer_;
  std::vector<std::string> events_;
  std::shared_ptr<Opened> homePage_;
  FieldScreen* lastScreen_ = nullptr;
  int disposals_ = 0;
};

TEST_F(NavigationViewTest, ABarShowsAtOnceOverTheLastAndHidesAfterItsOwnTime) {
  ScreenContext context = lastScreen_->context_;
  ASSERT_TRUE(showSnack(context, "Gespeichert", SnackType::success));
  EXPECT_TRUE(bar().get_visible());
  EXPECT_TRUE(bar().icon().get_visible());
  EXPECT_TRUE(bar().get_style_context()->has_class("success"));
  // The second bar appears at 1 s. After another 3.5 s the first would be 4.5 s old and the second
  // is 3.5 s old, so a timer left over from the first bar would have hidden it by now. The last
  // 500 ms bring the second to its own 4 s.
  clock_.advanceBy(1s);

  ASSERT_TRUE(showInfoSnack(context, "Tresor gesperrt"));
  EXPECT_EQ(bar().message().get_text(), "Tresor gesperrt");
  EXPECT_FALSE(bar().icon().get_visible());
  EXPECT_FALSE(bar().get_style_context()->has_class("success"));
  clock_.advanceBy(3500ms);  // the first bar's time is up; the second stays
  EXPECT_TRUE(bar().get_visible());
  clock_.advanceBy(500ms);
  EXPECT_FALSE(bar().get_visible());

  // An explicit duration replaces the usual one: the bar is still there after 7 s and gone at 8 s.
  ASSERT_TRUE(showSnack(context, "Fehler beim Speichern", SnackType::error, std::nullopt, 8s));
  clock_.advanceBy(7s);
  EXPECT_TRUE(bar().get_visible());
  auto image = testing::snapshot(*window_);
  int x = 0;
  int y = 0;
  // Samples the bar at half its width, 3 pixels below its top edge, and converts that point to
  // window coordinates because the image is of the whole window.
  ASSERT_TRUE(bar().translate_coordinates(*window_, bar().get_allocated_width() / 2, 3, x, y));
  EXPECT_EQ(testing::pixelColour(image, x, y), "#FF4444");
  clock_.advanceBy(1s);
  EXPECT_FALSE(bar().get_visible());
}

TEST_F(NavigationViewTest, ABarActionRunsOnceAndADisposedScreenShowsNothing) {
  int undone = 0;
  std::shared_ptr<Opened> feedback = await(navigator().pushNamed("/feedback"));
  // A copy, since the context is used again below after its screen has closed.
  ScreenContext context = lastScreen_->context_;
  ASSERT_TRUE(showSnack(context, "Eintrag gelöscht", SnackType::info,
                        SnackAction{"Rückgängig", [&] { ++undone; }}, 5s));
  testing::snapshot(*window_);
  testing::clickWidget(bar().action());
  EXPECT_EQ(undone, 1);
  // The clock has not moved, so it is the click that hid the bar and not its 5 s running out.
  EXPECT_FALSE(bar().get_visible());

  closeTopRoute(context)();
  EXPECT_TRUE(feedback->done);
  EXPECT_EQ(showErrorSnack(context, "zu spät"), std::nullopt);
  EXPECT_FALSE(bar().get_visible());
  // A push through the context of a closed screen opens nothing, but its task still finishes, so a
  // caller waiting for it does not hang. The depth stays at 1, the home page.
  std::shared_ptr<Opened> late = await(pushNamedRoute(context, "/feedback"));
  EXPECT_TRUE(late->done);
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(NavigationViewTest, DialogsAnswerTrueFalseOrNothingAndABusyOrButtonOnlyOneStaysOpen) {
  const ConfirmationDialog question{"Tresor löschen?", "Alle Einträge gehen verloren.", "Abbrechen",
                                    "Löschen", true};
  // An empty value can mean that the dialog is still open or that it was left without a choice;
  // done tells the two apart.
  struct Answer {
    bool done = false;
    std::optional<bool> value;
  };
  // Opens the dialog and returns while it is still open; the answer is filled in when it closes.
  // As in await, the coroutine gets everything as parameters, and the dialog by value, so nothing
  // it uses ends with this call.
  auto ask = [&](const ConfirmationDialog& dialog) {
    auto answer = std::make_shared<Answer>();
    platform::spawn([](ConfirmationDialogs& dialogs, ConfirmationDialog dialog,
                       std::shared_ptr<Answer> out) -> platform::Task<void> {
      out->value = co_await dialogs.confirm(dialog);
      out->done = true;
    }(shell_->dialogs(), dialog, answer));
    testing::snapshot(*window_);
    return answer;
  };

  auto confirmed = ask(question);
  testing::clickWidget(*testing::buttonLabelled(topWidget(), "Löschen"));
  EXPECT_TRUE(confirmed->done);
  EXPECT_EQ(confirmed->value, true);
  auto cancelled = ask(question);
  testing::clickWidget(*testing::buttonLabelled(topWidget(), "Abbrechen"));
  EXPECT_EQ(cancelled->value, false);
  auto escaped = ask(question);
  testing::pressKey(*window_, GDK_KEY_Escape);
  EXPECT_TRUE(escaped->done);
  EXPECT_EQ(escaped->value, std::nullopt);
  auto outside = ask(question);
  // The scrim covers the area around the card, so a point 4 pixels in from its corner lies outside
  // the dialog.
  testing::clickWidgetAt(*shell_->navigatorView().scrimOf(*navigator().top()), 4, 4);
  EXPECT_TRUE(outside->done);
  EXPECT_EQ(outside->value, std::nullopt);

  auto busy = ask(question);
  Route* dialog = navigator().top();
  // Makes a dialog that is already open refuse Escape, a click outside and maybePop, as one would
  // while work is running. Its buttons keep working, so it can still be answered.
  dialog->setDismissible(false);
  testing::pressKey(*window_, GDK_KEY_Escape);
  testing::clickWidgetAt(*shell_->navigatorView().scrimOf(*dialog), 4, 4);
  EXPECT_FALSE(navigator().maybePop());
  EXPECT_FALSE(busy->done);
  EXPECT_EQ(navigator().top(), dialog);
  testing::clickWidget(*testing::buttonLabelled(topWidget(), "Löschen"));
  EXPECT_EQ(busy->value, true);

  ConfirmationDialog buttonsOnly = question;
  // The same refusal, but asked for by the dialog's own data before it opens.
  buttonsOnly.dismissible = false;
  auto warning = ask(buttonsOnly);
  testing::pressKey(*window_, GDK_KEY_Escape);
  testing::clickWidgetAt(*shell_->navigatorView().scrimOf(*navigator().top()), 4, 4);
  EXPECT_FALSE(warning->done);
  testing::clickWidget(*testing::buttonLabelled(topWidget(), "Abbrechen"));
  EXPECT_EQ(warning->value, false);

  // A page opened by name gets what its screen closes with.
  std::shared_ptr<Opened> feedback = await(navigator().pushNamed("/feedback"));
  // The helper returns a callable that closes the screen, run here at once. The opener gets an
  // std::any holding a bool, while dismissWithoutResult leaves the result empty.
  dismissWithTrue(lastScreen_->context_)();
  ASSERT_TRUE(feedback->result.has_value());
  EXPECT_EQ(std::any_cast<bool>(*feedback->result), true);
  std::shared_ptr<Opened> again = await(navigator().pushNamed("/feedback"));
  dismissWithoutResult(lastScreen_->context_)();
  EXPECT_TRUE(again->done);
  EXPECT_FALSE(again->result.has_value());

  // A sheet goes when dragged down far enough.
  std::shared_ptr<Opened> sheet =
      await(navigator().push(RouteKind::bottomSheet, {}, [](ScreenContext& context) {
        return std::make_unique<FieldScreen>(context, "SettingsPickerSheet", nullptr);
      }));
  testing::snapshot(*window_);
  // The scrim is a container with the card as its single child, which is the widget to drag.
  Gtk::Widget* card =
      dynamic_cast<Gtk::Bin*>(shell_->navigatorView().scrimOf(*navigator().top()))->get_child();
  // A drag of 20 pixels leaves the sheet open and one of 120 closes it, so the limit lies between
  // the two.
  testing::dragWidget(*card, 0, 20);
  EXPECT_FALSE(sheet->done);
  testing::dragWidget(*card, 0, 120);
  EXPECT_TRUE(sheet->done);

  // Escape belongs to dialogs and sheets; a page stays.
  std::shared_ptr<Opened> page = await(navigator().pushNamed("/feedback"));
  testing::pressKey(*window_, GDK_KEY_Escape);
  EXPECT_FALSE(page->done);
}

TEST_F(NavigationViewTest, ObserversHearEveryChangeByNameAndRefusedRoutesChangeNothing) {
  std::shared_ptr<Opened> feedback = await(navigator().pushNamed("/feedback"));
  std::shared_ptr<Opened> detail =
      await(navigator().pushNamed("/entry/detail", std::string("entry-1")));
  // The task is kept but not awaited. The push is still in the event list, so a route opens on the
  // call itself.
  platform::Task<Navigator::Result> sheet =
      navigator().push(RouteKind::bottomSheet, {}, [](ScreenContext& context) {
        return std::make_unique<FieldScreen>(context, "ManageVaultsSheet", nullptr);
      });
  navigator().pop();
  // Taken with home, feedback and detail open. The refused calls below must change neither the
  // depth nor the number of events.
  const size_t depth = navigator().depth();
  const size_t heard = events_.size();

  // Wrong arguments throw from the call and not through the task: once the entry id is missing,
  // once an int is passed. A name that is unknown or has no page gives a task that is already
  // finished instead.
  EXPECT_THROW(navigator().pushNamed("/entry/detail"), platform::TypeError);
  EXPECT_THROW(navigator().pushNamed("/entry/edit", 42), platform::TypeError);
  EXPECT_TRUE(await(navigator().pushNamed("/nirgendwo"))->done);
  EXPECT_TRUE(await(navigator().pushNamed("/sync"))->done);  // no page registered yet
  EXPECT_FALSE(navigator().hasPage("/sync"));
  EXPECT_FALSE(navigator().hasPage("/nirgendwo"));
  EXPECT_FALSE(navigator().hasPage("/entry/detail"));  // only with an entry id
  EXPECT_TRUE(navigator().hasPage("/feedback"));
  // The route table takes pages for names it knows and rejects others, so a mistyped name shows up
  // at registration.
  EXPECT_THROW(routes_.registerPage("/nirgendwo", page("X")), std::invalid_argument);
  EXPECT_EQ(navigator().depth(), depth);
  EXPECT_EQ(events_.size(), heard);

  routes_.registerPage("/unlock", page("UnlockScreen"));
  // Routes above the first are removed from the top down, and the home page is reported by
  // "replace /unlock" instead of a remove of its own. The sheet has no route name, so its events
  // carry its screen's type name.
  navigator().replaceRouteStack("/unlock");
  EXPECT_EQ(events_, (std::vector<std::string>{"push /home", "push /feedback", "push /entry/detail",
                                               "push ManageVaultsSheet", "pop ManageVaultsSheet",
                                               "remove /entry/detail", "remove /feedback",
                                               "replace /unlock"}));
  EXPECT_EQ(navigator().depth(), 1u);
  // Routes that were removed or replaced must finish their openers' tasks as well, not just those
  // that were popped.
  EXPECT_TRUE(feedback->done && detail->done && homePage_->done);
}

TEST_F(NavigationViewTest, ClosingAllAboveTheFirstDisposesThemAndEmptiesTheirFields) {
  std::shared_ptr<Opened> feedback = await(navigator().pushNamed("/feedback"));
  // A RefPtr made from a raw pointer takes over a reference without adding one, so reference()
  // adds the one it will release. This keeps the entry alive after its screen is gone, so its text
  // can still be read.
  Glib::RefPtr<Gtk::Entry> pageField(&lastScreen_->field());
  pageField->reference();
  platform::Task<Navigator::Result> dialog =
      navigator().push(RouteKind::dialog, {}, [this](ScreenContext& context) {
        auto screen = std::make_unique<FieldScreen>(context, "RenameVaultDialog", &disposals_);
        lastScreen_ = screen.get();
        return screen;
      });
  Glib::RefPtr<Gtk::Entry> dialogField(&lastScreen_->field());
  dialogField->reference();
  testing::snapshot(*window_);

  navigator().closeAllAboveFirst();

  // The feedback page and the dialog; the home page stays and is not disposed.
  EXPECT_EQ(disposals_, 2);
  EXPECT_EQ(pageField->get_text(), "");
  EXPECT_EQ(dialogField->get_text(), "");
  EXPECT_EQ(navigator().depth(), 1u);
  // Without a window as ancestor the entries have really left the widget tree and are not just
  // hidden.
  EXPECT_EQ(pageField->get_ancestor(GTK_TYPE_WINDOW), nullptr);
  EXPECT_EQ(dialogField->get_ancestor(GTK_TYPE_WINDOW), nullptr);
  // Runs what is still queued in the main loop while the window and shell exist.
  brimlode::testing::drainMainContext();
}

TEST_F(NavigationViewTest, AGuardedPageIsDismissedOnlyOnYesAndClosedWithoutAskingAboveTheFirst) {
  std::shared_ptr<Opened> feedback = await(navigator().pushNamed("/feedback"));
  int asked = 0;
  std::optional<bool> answer;
  std::coroutine_handle<> waiting;
  // An awaitable that lets the test play the user: it parks the guard's coroutine in waiting until
  // reply resumes it. It does not suspend if an answer is already there. await_resume dereferences
  // twice, first the pointer and then the optional.
  struct Answer {
    std::coroutine_handle<>* waiting;
    std::optional<bool>* answer;
    bool await_ready() const noexcept { return answer->has_value(); }
    void await_suspend(std::coroutine_handle<> asker) noexcept { *waiting = asker; }
    bool await_resume() const { return **answer; }
  };
  lastScreen_->context_.setPopGuard([&]() -> platform::Task<bool> {
    ++asked;
    // Drops the reply to the previous question. Otherwise the second ask would find the old false,
    // skip the wait and refuse at once.
    answer.reset();
    co_return co_await Answer{&waiting, &answer};
  });
  auto reply = [&](bool leave) {
    // The answer must be set first, because resume runs the guard straight into await_resume,
    // which reads it. exchange empties the handle before resuming, so it can't be resumed twice
    // and a new question may store its own.
    answer = leave;
    std::exchange(waiting, {}).resume();
  };

  // Escape on a guarded page asks; a second one while it asks asks no more.
  testing::pressKey(*window_, GDK_KEY_Escape);
  testing::pressKey(*window_, GDK_KEY_Escape);
  EXPECT_EQ(asked, 1);
  reply(false);
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_FALSE(feedback->done);
  // True although the page is still open at this point: the request was taken up by asking the
  // guard, and the page closes with the reply.
  EXPECT_TRUE(navigator().maybePop());
  EXPECT_EQ(asked, 2);
  reply(true);
  EXPECT_TRUE(feedback->done);
  EXPECT_EQ(navigator().depth(), 1u);

  // Closing everything above the first (the lock) does not ask.
  std::shared_ptr<Opened> again = await(navigator().pushNamed("/feedback"));
  // This guard would refuse, so the page closing anyway and asked staying at 2 show that it was
  // not consulted.
  lastScreen_->context_.setPopGuard([&]() -> platform::Task<bool> {
    ++asked;
    co_return false;
  });
  navigator().closeAllAboveFirst();
  EXPECT_TRUE(again->done);
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace brimlode::shell::views
