#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/package_info.h"
#include "shell/cloud_feedback.h"
#include "shell/crash_platform_info.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::shell {

enum class FeedbackType { bug, feature, other };

// A kind of feedback as the page offers it: its choice, the field's hint and what is sent as
// "type".
struct FeedbackKind {
  FeedbackType type;
  const char* label;
  const char* iconName;
  const char* hint;
  const char* typeText;
};
// The three kinds in the page's order.
const std::array<FeedbackKind, 3>& feedbackKinds();
const FeedbackKind& feedbackKind(FeedbackType type);

inline constexpr char kFeedbackNotSignedIn[] = "Bitte melde dich zuerst bei Pellix Cloud an.";
inline constexpr char kFeedbackThanks[] = "Danke für dein Feedback!";
inline constexpr char kFeedbackConnectionError[] =
    "Verbindungsfehler. Bitte prüfe deine Internetverbindung.";

// "linux " + the distribution's name as the crash reports give it; "linux" without one.
std::string feedbackDeviceInfo(const OsReleaseFiles& files = {});

// Where the page reads the program's version and the device's description.
struct FeedbackSources {
  std::function<platform::PackageInfo()> packageInfo = &platform::packageInfo;
  std::function<std::string()> deviceInfo = [] { return feedbackDeviceInfo(); };
};

// The controller of "/feedback": the chosen kind, the field's validation on sending and the send
// through the own cloud. The text itself lives in the page's field; nothing is kept after the
// page closes.
class FeedbackScreen {
 public:
  static constexpr int kMaxLength = 5000;
  static constexpr int kMaxVisibleLines = 8;

  FeedbackScreen(ScreenContext context, CloudFeedback& cloud, FeedbackSources sources = {});
  FeedbackScreen(const FeedbackScreen&) = delete;
  FeedbackScreen& operator=(const FeedbackScreen&) = delete;

  // The field's rule: some text, and at least 10 characters once leading and trailing white
  // space is gone. The message, or nothing when the text is valid.
  static std::optional<std::string> validate(std::string_view text);

  ScreenState& state() { return state_; }
  FeedbackType type() const { return type_; }
  void setType(FeedbackType type);
  bool sending() const { return sending_; }
  // The validator's message under the field since the last try to send.
  const std::optional<std::string>& fieldError() const { return fieldError_; }

  // "Feedback absenden" with the field's text; nothing while a send runs.
  void submit(const std::string& text);
  platform::Task<void> send(std::string text);

 private:
  ScreenContext context_;
  CloudFeedback& cloud_;
  FeedbackSources sources_;
  ScreenState state_;
  FeedbackType type_ = FeedbackType::bug;
  bool sending_ = false;
  bool submitting_ = false;
  std::optional<std::string> fieldError_;
  platform::LivenessToken alive_;
};

}  // namespace brimlode::shell
