#pragma once

#include <functional>

#include "core/service/secure_clipboard.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/snack_notifier.h"

namespace brimlode::shell {

// Copy buttons for codes that are shown once. Both clear the clipboard after 60 s; `shown` is the
// calling view's liveness, checked after the copy before anything is reported.

// Beside the shown recovery code: on success the view's own confirmation (`onCopied`), on failure
// a notice to write the code down by hand.
platform::Task<void> copyRecoveryCodeToClipboard(core::SecureClipboard& clipboard,
                                                 platform::SecretBytes code,
                                                 std::function<void()> onCopied,
                                                 SnackNotifier& notifier,
                                                 platform::WeakLivenessToken shown);

// In the dialog that shows a new invitation code.
platform::Task<void> copyInvitationCodeToClipboard(core::SecureClipboard& clipboard,
                                                   platform::SecretBytes code,
                                                   SnackNotifier& notifier,
                                                   platform::WeakLivenessToken shown);

}  // namespace brimlode::shell
