/*
 * Holds the two editable e-mail texts and, on submit, trims them and checks the recipient.
 */
#include "sharing/invite_person_dialog.h"

#include <utility>

#include "core/records/unicode_text.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing {

InvitePersonDialog::InvitePersonDialog(shell::ScreenContext context, std::string knownSenderEmail)
    : sender(std::move(knownSenderEmail)), context_(std::move(context)) {
  // Decided once from the initial value, so typing a sender later does not hide the field.
  showsSenderField_ = sender.empty();
}

std::optional<InviteRecipient> InvitePersonDialog::submit() const {
  std::string trimmed(core::trimmedText(recipient));
  // An "@" is all that is required: " a@b " passes as "a@b", while "anna" or blanks give none.
  if (trimmed.empty() || trimmed.find('@') == std::string::npos) {
    shell::showSnack(context_, "Gültige E-Mail erforderlich", core::SnackType::info);
    return std::nullopt;
  }
  return InviteRecipient{.recipientEmail = std::move(trimmed),
                         .senderEmail = std::string(core::trimmedText(sender))};
}

}  // namespace brimlode::sharing
