// The feedback page with each kind chosen, with the validator's message, and while it sends.
#include <memory>
#include <string>

#include "shell/views/feedback_screen_view.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/gallery/screenshot_gallery.h"

namespace brimlode::shell::views::gallery {
namespace {

// A signed-in cloud whose sending never ends: the clock it waits on does not move.
class PendingCloudFeedback final : public CloudFeedback {
 public:
  explicit PendingCloudFeedback(platform::Timers& timers) : timers_(timers) {}
  bool signedIn() const override { return true; }
  // Completes at once, as signedIn() is true from the start and there is nothing to restore.
  platform::Task<void> loadSession() override { co_return; }
  platform::Task<void> submitFeedback(std::string, std::string, std::string, std::string) override {
    co_await timers_.delay(std::chrono::hours(1));
  }

 private:
  platform::Timers& timers_;
};

// Members are built in this order because the cloud needs the context's clock and the page needs
// both; destruction runs the other way round, page first.
struct FeedbackStage {
  brimlode::testing::RecordingScreenContext context;
  PendingCloudFeedback cloud{context.clock};
  FeedbackPage page{context.context(), cloud,
                    FeedbackSources{.packageInfo =
                                        [] {
                                          return platform::PackageInfo{"1.4.2", "31"};
                                        },
                                    .deviceInfo = [] { return std::string("linux Testux 1"); }}};
};

// With `send` false the page stays idle and the chosen kind has the focus. With `send` true the
// text decides the picture: "  Absturz " trims to seven characters, below the minimum of ten, and
// shows the validator's message, while the long text passes and stays in the sending state.
GalleryScene feedbackScene(FeedbackType type, const std::string& text, bool send) {
  auto stage = std::make_shared<FeedbackStage>();
  stage->page.controller().setType(type);
  // Set separately from submit(), which takes the text as an argument, so that the field shows the
  // same text that is submitted.
  stage->page.panel().field().get_buffer()->set_text(text);
  Gtk::Widget* focus = &stage->page.panel().kindChoice(type);
  if (send) {
    stage->page.controller().submit(text);
    focus = &stage->page.panel().field();
  }
  // The stage goes along as `keepAlive`, so the controller and the pending request last until the
  // picture is written.
  return {&stage->page.widget(), focus, stage};
}

// The lambda runs inside render(), after GTK is initialised; creating widgets during static
// initialisation would be too early. It runs once per theme and makes a fresh stage each time.
const GalleryRegistration bug{{"feedback-bug", 480, 720, [](Gtk::Window&) {
                                 return feedbackScene(FeedbackType::bug, "", false);
                               }}};
const GalleryRegistration feature{{"feedback-feature", 480, 720, [](Gtk::Window&) {
                                     return feedbackScene(FeedbackType::feature, "", false);
                                   }}};
const GalleryRegistration other{{"feedback-other", 480, 720, [](Gtk::Window&) {
                                   return feedbackScene(FeedbackType::other, "", false);
                                 }}};
const GalleryRegistration tooShort{{"feedback-too-short", 480, 720, [](Gtk::Window&) {
                                      return feedbackScene(FeedbackType::bug, "  Absturz ", true);
                                    }}};
const GalleryRegistration sending{
    {"feedback-sending", 480, 720, [](Gtk::Window&) {
       return feedbackScene(FeedbackType::feature,
                            "Ich wünsche mir einen Export der Tresore als verschlüsselte Datei, "
                            "damit ich sie auf einem USB-Stick aufbewahren kann.\n\nDanke!",
                            true);
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
