/*
 * Shows one invitation as a dialog and keeps its widgets in step with a controller that holds the
 * code and the busy state. Typing and clicks go to the controller, and its state listener calls
 * render, which writes code and sensitivity back to the widgets. Controller tasks are handed to
 * platform::spawn, so the signal handlers do not wait for their results.
 */
#include "sharing/views/accept_invitation_dialog_view.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include <memory>
#include <utility>

#include "platform/async/spawn.h"
#include "sharing/views/sharing_dialog_parts.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"

namespace brimlode::sharing::views {

AcceptInvitationDialogView::AcceptInvitationDialogView(shell::ScreenContext& context,
                                                       nlohmann::json invitation,
                                                       std::optional<std::string> code,
                                                       std::string apiHost,
                                                       AcceptInvitationDialog::AcceptStep accept,
                                                       AcceptInvitationDialog::ScanStep scan)
    : controller_(context, std::move(invitation), std::move(code), std::move(apiHost),
                  std::move(accept), std::move(scan)),
      column_(dialogColumn("Einladung annehmen")) {
  auto* vault = Gtk::make_managed<Gtk::Label>();
  // set_markup parses its text, so the name is escaped: "A & B" goes in as "A &amp; B" and is
  // shown as typed.
  vault->set_markup("Tresor: <b>" + Glib::Markup::escape_text(controller_.vaultName()) + "</b>");
  vault->set_xalign(0);
  vault->set_line_wrap(true);
  column_->pack_start(*vault, Gtk::PACK_SHRINK);
  column_->pack_start(*shell::views::dialogText("Von: " + controller_.ownerEmail()),
                      Gtk::PACK_SHRINK);

  auto* codeRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  column_->pack_start(*codeRow, Gtk::PACK_SHRINK);
  auto* codeColumn = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  codeRow->pack_start(*codeColumn, Gtk::PACK_EXPAND_WIDGET);
  code_ = addLabelledEntry(*codeColumn, "Einladungscode", "XXXX-XXXX-XXXX-XXXX");
  code_->set_max_length(static_cast<int>(AcceptInvitationDialog::kCodeMaxLength));
  // Set before the changed handler is connected, so a prefilled code does not travel back through
  // setCode.
  code_->set_text(controller_.code());
  code_->signal_changed().connect([this] {
    controller_.setCode(code_->get_text());
    // Letters turn capital as they are typed.
    if (code_->get_text() != controller_.code()) {
      // The set_text below emits changed again, so this handler runs nested until field and
      // controller agree. Replacing the text does not keep the cursor, so its place is read before
      // and restored after.
      const int cursor = code_->get_position();
      code_->set_text(controller_.code());
      code_->set_position(cursor);
    }
  });
  scan_ = Gtk::make_managed<Gtk::Button>();
  scan_->set_image_from_icon_name("camera-photo-symbolic", Gtk::ICON_SIZE_BUTTON);
  scan_->set_tooltip_text("QR-Code scannen");
  scan_->get_accessible()->set_name("QR-Code scannen");
  scan_->set_valign(Gtk::ALIGN_END);
  scan_->signal_clicked().connect([this] { platform::spawn(controller_.scanQrCode()); });
  codeRow->pack_start(*scan_, Gtk::PACK_SHRINK);

  password_ = Gtk::make_managed<shell::views::PasswordField>("Dein Master-Passwort", false);
  password_->entry().set_invisible_char(U'•');
  column_->pack_start(*password_, Gtk::PACK_SHRINK);

  Gtk::Box* buttons = addButtonRow(*column_);
  cancel_ = flatButton("Abbrechen");
  cancel_->signal_clicked().connect(shell::closeDialog(context));
  accept_ = Gtk::make_managed<shell::views::BusyButton>("Annehmen");
  // Button and Enter share this step; the password is read when it runs, not when the dialog is
  // built.
  const auto submit = [this] { platform::spawn(controller_.submit(password_->text())); };
  accept_->signal_clicked().connect(submit);
  password_->entry().signal_activate().connect(submit);
  buttons->pack_start(*cancel_, Gtk::PACK_SHRINK);
  buttons->pack_start(*accept_, Gtk::PACK_SHRINK);

  Gtk::Widget* first =
      controller_.focusesCodeField() ? static_cast<Gtk::Widget*>(code_) : &password_->entry();
  // Focus can only be taken once the widget is in a window, so this waits for the map signal.
  first->signal_map().connect([first] { first->grab_focus(); });
  // render dereferences the widget pointers, so the listener and the first call come after the
  // last widget is made.
  watching_ = controller_.state().addListener([this] { render(); });
  render();
  column_->show_all();
}

void AcceptInvitationDialogView::render() {
  const bool busy = controller_.busy();
  if (code_->get_text() != controller_.code()) code_->set_text(controller_.code());
  // The focus stays in the dialog while its controls are insensitive, not on the page behind.
  if (busy && column_->get_mapped()) {
    // A Gtk::Box takes no focus by default, hence set_can_focus. The mapped test skips this for
    // the render call in the constructor, before anything is on screen.
    column_->set_can_focus(true);
    column_->grab_focus();
  }
  code_->set_sensitive(!busy);
  password_->set_sensitive(!busy);
  scan_->set_sensitive(controller_.canScan());
  cancel_->set_sensitive(!busy);
  accept_->set_sensitive(!busy);
  accept_->setBusy(busy);
}

void AcceptInvitationDialogView::dispose() {
  // Emptying the code field still fires changed and reaches setCode; with the listener gone first,
  // that does not lead back into render.
  watching_ = {};
  password_->clear();
  shell::views::emptyTextFields(*column_);
}

void openAcceptInvitationDialog(shell::Navigator* navigator, nlohmann::json invitation,
                                std::optional<std::string> code, std::string apiHost,
                                AcceptInvitationDialog::AcceptStep accept,
                                AcceptInvitationDialog::ScanStep scan) {
  if (navigator == nullptr) return;
  platform::spawn(navigator->push(
      shell::RouteKind::dialog, shell::RouteSettings{},
      [invitation = std::move(invitation), code = std::move(code), apiHost = std::move(apiHost),
       accept = std::move(accept), scan = std::move(scan)](shell::ScreenContext& context) {
        // The captures are const inside this lambda, so the view gets copies and a further call
        // would start from the same values.
        return std::make_unique<AcceptInvitationDialogView>(context, invitation, code, apiHost,
                                                            accept, scan);
      }));
}

}  // namespace brimlode::sharing::views
