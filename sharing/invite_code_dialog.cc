/*
 * Derives the link and its QR matrix from one invitation code at construction, then serves them
 * unchanged to the view, the clipboard and the share launcher.
 */
#include "sharing/invite_code_dialog.h"

#include <utility>

#include "sharing/invitation_link.h"
#include "shell/clipboard_copy_handlers.h"
#include "shell/shared_ui_helpers.h"
#include "shell/snack_bar_host.h"

namespace brimlode::sharing {

// Members initialise in the order the class declares them: link_ reads the stored code_, as the
// parameter is already moved from, and qrCode_ reads link_. Reordering the declarations would
// break this.
InviteCodeDialog::InviteCodeDialog(shell::ScreenContext context, std::string code,
                                   std::string recipient, const std::string& apiHost,
                                   core::SecureClipboard& clipboard, ShareLauncher& launcher)
    : context_(std::move(context)),
      code_(std::move(code)),
      recipient_(std::move(recipient)),
      link_(invitationLink(apiHost, code_)),
      qrCode_(encodeQrCode(link_)),
      clipboard_(clipboard),
      launcher_(launcher) {}

platform::Task<void> InviteCodeDialog::copy() {
  shell::SnackBarHost* bar = context_.snackHost();
  // The copy helper takes the bar by reference, so without a bar nothing is copied.
  if (bar == nullptr) co_return;
  platform::Task<void> copying = shell::copyInvitationCodeToClipboard(
      clipboard_, platform::SecretBytes::fromText(code_), *bar, context_.liveness());
  co_await copying;
}

void InviteCodeDialog::share() { launcher_.share(invitationShareText(code_, link_)); }

// closeDialog returns a callable; the second pair of parentheses runs it.
void InviteCodeDialog::done() { shell::closeDialog(context_)(); }

}  // namespace brimlode::sharing
