/*
 * Checks the feedback text, makes sure of a cloud session and sends the text with version, device
 * and kind. submit() only spawns send(), which runs the steps in order and stops at the first that
 * fails. Two flags follow it: submitting_ bars a second run from the session restore on, while
 * sending_ covers just the transfer. After each wait the screen may be gone, so send() checks this
 * before it touches its members again.
 */
#include "shell/feedback_screen.h"

#include <glib.h>

#include <exception>

#include "core/records/exceptions.h"
#include "platform/async/spawn.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::shell {

namespace {

// feedbackKind() uses the enum value as the index, so the order here must follow FeedbackType's
// values.
constexpr std::array<FeedbackKind, 3> kKinds = {{
    {FeedbackType::bug, "Bug melden", "dialog-warning-symbolic",
     "Beschreibe den Fehler so genau wie möglich...\n\nWas hast du getan?\nWas ist "
     "passiert?\nWas hättest du erwartet?",
     "bug"},
    {FeedbackType::feature, "Feature vorschlagen", "starred-symbolic",
     "Was wünschst du dir?\n\nBeschreibe die Funktion und warum sie hilfreich wäre...", "feature"},
    {FeedbackType::other, "Sonstiges", "mail-unread-symbolic", "Dein Feedback...", "sonstiges"},
}};

constexpr size_t kMinCharacters = 10;

// The text without leading and trailing white space (Unicode's, as the field may hold any).
std::string_view trimmed(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && g_unichar_isspace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  // The backward step finds whole characters, so multi-byte white space is recognised at the end
  // too. Both walks need valid UTF-8, which validate() checks before it trims.
  while (end > begin) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (last == nullptr || !g_unichar_isspace(g_utf8_get_char(last))) break;
    end = last;
  }
  return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace

const std::array<FeedbackKind, 3>& feedbackKinds() { return kKinds; }

const FeedbackKind& feedbackKind(FeedbackType type) { return kKinds[static_cast<size_t>(type)]; }

std::string feedbackDeviceInfo(const OsReleaseFiles& files) {
  // The name is an extra: an absent name or a failed lookup leaves plain "linux".
  std::optional<std::string> name;
  try {
    name = distributionName(files);
  } catch (...) {
  }
  return name ? "linux " + *name : "linux";
}

FeedbackScreen::FeedbackScreen(ScreenContext context, CloudFeedback& cloud, FeedbackSources sources)
    : context_(std::move(context)), cloud_(cloud), sources_(std::move(sources)) {}

std::optional<std::string> FeedbackScreen::validate(std::string_view text) {
  if (!g_utf8_validate(text.data(), text.size(), nullptr)) return "Bitte beschreibe dein Feedback.";
  const std::string_view kept = trimmed(text);
  if (kept.empty()) return "Bitte beschreibe dein Feedback.";
  // Counts characters, not bytes, after trimming: ten "ä" are 20 bytes and just pass, while "
  // Absturz " keeps 7 and is refused.
  if (static_cast<size_t>(g_utf8_strlen(kept.data(), kept.size())) < kMinCharacters) {
    return "Bitte gib etwas mehr Details an (min. 10 Zeichen).";
  }
  return std::nullopt;
}

void FeedbackScreen::setType(FeedbackType type) {
  state_.update([&] { type_ = type; });
}

void FeedbackScreen::submit(const std::string& text) { platform::spawn(send(text)); }

platform::Task<void> FeedbackScreen::send(std::string text) {
  // One try at a time, the session's restore included, so that a second click sends nothing.
  if (submitting_) co_return;
  state_.update([&] { fieldError_ = validate(text); });
  if (fieldError_) co_return;
  // Set only after the check, so a refused text does not block the next try.
  submitting_ = true;
  const platform::WeakLivenessToken alive = alive_.weak();
  if (!cloud_.signedIn()) {
    co_await cloud_.loadSession();
    // The token is asked first: once the screen is gone, context_ may not be read.
    if (!alive.alive() || !context_.shown()) co_return;
    if (!cloud_.signedIn()) {
      submitting_ = false;
      showInfoSnack(context_, kFeedbackNotSignedIn);
      co_return;
    }
  }
  state_.update([&] { sending_ = true; });
  const platform::PackageInfo package = sources_.packageInfo();
  std::optional<std::string> failure;
  try {
    co_await cloud_.submitFeedback(package.version + "+" + package.buildNumber,
                                   sources_.deviceInfo(), std::string(trimmed(text)),
                                   feedbackKind(type_).typeText);
  } catch (const core::PellixCloudException& refused) {
    // A refusal carries the cloud's own message; other failures get the fixed connection text.
    failure = refused.message();
  } catch (...) {
    failure = kFeedbackConnectionError;
  }
  if (!alive.alive() || !context_.shown()) co_return;
  submitting_ = false;
  state_.update([&] { sending_ = false; });
  if (failure) {
    showErrorSnack(context_, *failure);
    co_return;
  }
  showSnack(context_, kFeedbackThanks, core::SnackType::success);
  // Last: closing the page releases this screen.
  if (Navigator* navigator = context_.navigator()) navigator->pop();
}

}  // namespace brimlode::shell
