/*
 * Shows an invite code as a QR code and as text, with buttons to copy, share and finish. The
 * controller is built first and supplies the prompt, link, code and QR data that the widgets
 * display; the buttons call back into it. showInviteCodeDialog pushes the dialog without waiting
 * for it, so its caller gets no result.
 */
#include "sharing/views/invite_code_dialog_view.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include <memory>
#include <utility>

#include "platform/async/spawn.h"
#include "sharing/views/sharing_dialog_parts.h"
#include "shell/app_theme.h"
#include "shell/views/dialog_text.h"

namespace brimlode::sharing::views {

namespace {

constexpr int kQrSide = 200;

}  // namespace

// The initialisers depend on the member order in the class: launcher_ comes before the controller
// that borrows it, and the controller before the image that reads its QR code.
InviteCodeDialogView::InviteCodeDialogView(shell::ScreenContext& context, std::string code,
                                           std::string recipient, const std::string& apiHost,
                                           core::SecureClipboard& clipboard,
                                           std::shared_ptr<ShareLauncher> launcher)
    : launcher_(std::move(launcher)),
      controller_(context, std::move(code), std::move(recipient), apiHost, clipboard, *launcher_),
      column_(dialogColumn("Einladungscode")),
      qr_(Gtk::make_managed<QrCodeImage>(controller_.qrCode(), kQrSide)) {
  column_->pack_start(*shell::views::dialogText(controller_.prompt()), Gtk::PACK_SHRINK);
  // The image says nothing to a screen reader, so the link it encodes serves as its accessible
  // name.
  qr_->get_accessible()->set_name(controller_.link());
  column_->pack_start(*qr_, Gtk::PACK_SHRINK);
  auto* shownCode = Gtk::make_managed<Gtk::Label>();
  shownCode->set_markup("<span font_family=\"monospace\" weight=\"bold\" size=\"x-large\">" +
                        Glib::Markup::escape_text(controller_.code()) + "</span>");
  shownCode->set_selectable(true);
  // A selectable label can take the keyboard focus; switching that off keeps Tab on the buttons
  // while the mouse can still select the code.
  shownCode->set_can_focus(false);
  column_->pack_start(*shownCode, Gtk::PACK_SHRINK);
  auto* validity = Gtk::make_managed<Gtk::Label>("Gültig für 7 Tage");
  validity->get_style_context()->add_class(shell::style::kSecondaryText);
  column_->pack_start(*validity, Gtk::PACK_SHRINK);

  Gtk::Box* buttons = addButtonRow(*column_);
  Gtk::Button* copy = flatButton("Kopieren");
  copy->signal_clicked().connect([this] { platform::spawn(controller_.copy()); });
  Gtk::Button* share = flatButton("Teilen");
  // Read once while the dialog is built, so the button keeps this state for as long as the dialog
  // is open.
  share->set_sensitive(controller_.canShare());
  share->signal_clicked().connect([this] { controller_.share(); });
  Gtk::Button* done = filledButton("Fertig");
  done->signal_clicked().connect([this] { controller_.done(); });
  buttons->pack_start(*copy, Gtk::PACK_SHRINK);
  buttons->pack_start(*share, Gtk::PACK_SHRINK);
  buttons->pack_start(*done, Gtk::PACK_SHRINK);
  // Puts the focus on "Fertig" when the dialog appears, so Enter closes it.
  done->signal_map().connect([done] { done->grab_focus(); });
  column_->show_all();
}

void showInviteCodeDialog(shell::Navigator* navigator, std::string code, std::string recipient,
                          std::string apiHost, core::SecureClipboard& clipboard,
                          std::shared_ptr<ShareLauncher> launcher) {
  if (navigator == nullptr) return;
  platform::spawn(navigator->push(
      shell::RouteKind::dialog, shell::RouteSettings{},
      [code = std::move(code), recipient = std::move(recipient), apiHost = std::move(apiHost),
       &clipboard, launcher = std::move(launcher)](shell::ScreenContext& context) {
        return std::make_unique<InviteCodeDialogView>(context, code, recipient, apiHost, clipboard,
                                                      launcher);
      }));
}

}  // namespace brimlode::sharing::views
