#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <memory>
#include <string>

#include "core/service/secure_clipboard.h"
#include "sharing/invite_code_dialog.h"
#include "sharing/share_launcher.h"
#include "sharing/views/qr_code_image.h"
#include "shell/navigator.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// "Einladungscode" on the window: whom to send it to, the link's QR code, the code in large
// monospaced letters, its validity, "Kopieren", "Teilen" (insensitive without a mail program) and
// "Fertig".
class InviteCodeDialogView final : public shell::views::WidgetScreen {
 public:
  InviteCodeDialogView(shell::ScreenContext& context, std::string code, std::string recipient,
                       const std::string& apiHost, core::SecureClipboard& clipboard,
                       std::shared_ptr<ShareLauncher> launcher);
  std::string typeName() const override { return "InviteCodeDialog"; }
  void dispose() override {}
  Gtk::Widget& widget() override { return *column_; }

  InviteCodeDialog& controller() { return controller_; }
  QrCodeImage& qrImage() { return *qr_; }

 private:
  // The dialog may outlive the page that opened it.
  std::shared_ptr<ShareLauncher> launcher_;
  InviteCodeDialog controller_;
  Gtk::Box* column_;
  QrCodeImage* qr_;
};

void showInviteCodeDialog(shell::Navigator* navigator, std::string code, std::string recipient,
                          std::string apiHost, core::SecureClipboard& clipboard,
                          std::shared_ptr<ShareLauncher> launcher);

}  // namespace brimlode::sharing::views
