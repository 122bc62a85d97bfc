/*
 * Copies codes that are shown once to the clipboard and reports the result to the user. Both
 * handlers go through one helper that turns an exception into false, so they differ only in their
 * feedback. That feedback is dropped when the view has gone, though the copy itself has been made.
 */
#include "shell/clipboard_copy_handlers.h"

#include <chrono>
#include <utility>

namespace brimlode::shell {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;

namespace {

// The success notice for invitation codes spells out 60s in its text, so the two must be changed
// together.
constexpr int64_t kShownCodeClearSeconds = 60;

// Copies the code and tells whether that worked; failures are the handlers' to report.
Task<bool> copyShownCode(core::SecureClipboard& clipboard, SecretBytes code) {
  try {
    co_await clipboard.copy(std::move(code), kShownCodeClearSeconds);
    co_return true;
  } catch (...) {
    co_return false;
  }
}

}  // namespace

Task<void> copyRecoveryCodeToClipboard(core::SecureClipboard& clipboard, SecretBytes code,
                                       std::function<void()> onCopied, SnackNotifier& notifier,
                                       platform::WeakLivenessToken shown) {
  bool copied = co_await copyShownCode(clipboard, std::move(code));
  if (!shown.alive()) co_return;
  if (copied) {
    // Called without a check, so the caller must pass a non-empty function.
    onCopied();
  } else {
    // Shown for 6 s rather than the 4 s of the other notices, as it asks the user to write the
    // code down.
    notifier.showSnack("Kopieren fehlgeschlagen — Recovery-Code bitte manuell notieren!",
                       core::SnackType::error, 6s);
  }
}

Task<void> copyInvitationCodeToClipboard(core::SecureClipboard& clipboard, SecretBytes code,
                                         SnackNotifier& notifier,
                                         platform::WeakLivenessToken shown) {
  bool copied = co_await copyShownCode(clipboard, std::move(code));
  if (!shown.alive()) co_return;
  if (copied) {
    notifier.showSnack("Code kopiert! (wird nach 60s gelöscht)", core::SnackType::success, 4s);
  } else {
    notifier.showSnack("Kopieren fehlgeschlagen", core::SnackType::error, 4s);
  }
}

}  // namespace brimlode::shell
