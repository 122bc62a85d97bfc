/*
 * Asks whom to invite and returns the answer through the dialog's route. Each edit is copied from
 * the entry into the controller, so submitting reads the controller and not the widgets. A
 * recipient it accepts is popped as the result, which askInviteRecipient passes on.
 */
#include "sharing/views/invite_person_dialog_view.h"

#include <gtkmm/button.h>

#include <any>
#include <memory>
#include <utility>

#include "sharing/views/sharing_dialog_parts.h"
#include "shell/push_dialog.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing::views {

InvitePersonDialogView::InvitePersonDialogView(shell::ScreenContext& context,
                                               std::string knownSenderEmail)
    : controller_(context, std::move(knownSenderEmail)), column_(dialogColumn("Person einladen")) {
  recipient_ = addLabelledEntry(*column_, "E-Mail des Empfängers", "name@beispiel.de");
  recipient_->signal_changed().connect([this] { controller_.recipient = recipient_->get_text(); });
  // When the controller needs no sender field, sender_ keeps its null default and no handler is
  // connected for it.
  if (controller_.showsSenderField()) {
    sender_ = addLabelledEntry(*column_, "Deine E-Mail (für Absender)", "du@beispiel.de");
    sender_->signal_changed().connect([this] { controller_.sender = sender_->get_text(); });
  }
  Gtk::Box* buttons = addButtonRow(*column_);
  Gtk::Button* cancel = flatButton("Abbrechen");
  cancel->signal_clicked().connect(shell::dismissWithoutResult(context));
  Gtk::Button* invite = filledButton("Einladen");
  // Shared by the button and by Enter in the recipient field. An empty optional from the
  // controller leaves the dialog open with its text intact.
  const auto submit = [this, &context] {
    std::optional<InviteRecipient> chosen = controller_.submit();
    if (!chosen) return;
    if (shell::Navigator* navigator = context.navigator()) navigator->pop(std::any(*chosen));
  };
  invite->signal_clicked().connect(submit);
  recipient_->signal_activate().connect(submit);
  buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(*invite, Gtk::PACK_SHRINK);
  recipient_->signal_map().connect([this] { recipient_->grab_focus(); });
  column_->show_all();
}

void InvitePersonDialogView::dispose() {
  shell::views::emptyTextFields(*column_);
  // The controller has its own copies of the typed addresses, so emptying the entries alone is not
  // relied on to clear them.
  controller_.recipient.clear();
  controller_.sender.clear();
}

platform::Task<std::optional<InviteRecipient>> askInviteRecipient(shell::Navigator* navigator,
                                                                  std::string knownSenderEmail) {
  return shell::pushDialogFor<InviteRecipient>(
      navigator, [knownSenderEmail = std::move(knownSenderEmail)](shell::ScreenContext& context) {
        return std::make_unique<InvitePersonDialogView>(context, knownSenderEmail);
      });
}

}  // namespace brimlode::sharing::views
