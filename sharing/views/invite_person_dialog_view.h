#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include "platform/async/task.h"
#include "sharing/invite_person_dialog.h"
#include "shell/navigator.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// "Person einladen" on the window: the recipient field, the sender field when no sender is
// known, "Abbrechen" and "Einladen", which closes the dialog with an InviteRecipient.
class InvitePersonDialogView final : public shell::views::WidgetScreen {
 public:
  InvitePersonDialogView(shell::ScreenContext& context, std::string knownSenderEmail);
  std::string typeName() const override { return "InvitePersonDialog"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *column_; }

  Gtk::Entry& recipientField() { return *recipient_; }
  // Null when a sender is known.
  Gtk::Entry* senderField() { return sender_; }

 private:
  InvitePersonDialog controller_;
  Gtk::Box* column_;
  Gtk::Entry* recipient_;
  Gtk::Entry* sender_ = nullptr;
};

// Opens the dialog: whom to invite, none when it was dismissed.
platform::Task<std::optional<InviteRecipient>> askInviteRecipient(shell::Navigator* navigator,
                                                                  std::string knownSenderEmail);

}  // namespace brimlode::sharing::views
