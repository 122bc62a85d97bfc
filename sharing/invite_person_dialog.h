#pragma once

#include <optional>
#include <string>

#include "shell/screen_context.h"

namespace brimlode::sharing {

// Whom "Person einladen" invites, and from whom.
struct InviteRecipient {
  std::string recipientEmail;
  std::string senderEmail;
};

// The dialog "Person einladen": the recipient's e-mail and, only when no sender e-mail is known,
// the user's own.
class InvitePersonDialog {
 public:
  InvitePersonDialog(shell::ScreenContext context, std::string knownSenderEmail);

  bool showsSenderField() const { return showsSenderField_; }

  // "Einladen": the trimmed texts, or none with "Gültige E-Mail erforderlich" on the bar when the
  // recipient is no e-mail address.
  std::optional<InviteRecipient> submit() const;

  std::string recipient;
  std::string sender;

 private:
  shell::ScreenContext context_;
  bool showsSenderField_ = false;
};

}  // namespace brimlode::sharing
