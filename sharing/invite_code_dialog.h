#pragma once

#include <string>

#include "core/service/secure_clipboard.h"
#include "platform/async/task.h"
#include "sharing/qr_code.h"
#include "sharing/share_launcher.h"
#include "shell/screen_context.h"

namespace brimlode::sharing {

// The dialog "Einladungscode" after a new invitation: the code with its link as a QR code, to
// copy (cleared from the clipboard after 60 s) or to hand on as a text.
class InviteCodeDialog {
 public:
  InviteCodeDialog(shell::ScreenContext context, std::string code, std::string recipient,
                   const std::string& apiHost, core::SecureClipboard& clipboard,
                   ShareLauncher& launcher);

  std::string prompt() const { return "Sende diesen Code an " + recipient_ + ":"; }
  const std::string& code() const { return code_; }
  const std::string& link() const { return link_; }
  const QrMatrix& qrCode() const { return qrCode_; }
  bool canShare() const { return launcher_.available(); }

  // "Kopieren"; the bar tells whether it worked.
  platform::Task<void> copy();
  // "Teilen": the code and the link as one text.
  void share();
  // "Fertig".
  void done();

 private:
  shell::ScreenContext context_;
  std::string code_;
  std::string recipient_;
  std::string link_;
  QrMatrix qrCode_;
  core::SecureClipboard& clipboard_;
  ShareLauncher& launcher_;
};

}  // namespace brimlode::sharing
