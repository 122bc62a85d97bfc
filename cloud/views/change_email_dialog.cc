/*
 * Shows the dialog that changes the account's address and puts it on the navigator. On submit it
 * hands changeEmailFlow the stored action and itself as the view, through whose interface the flow
 * reaches the fields, the busy state and close().
 */
#include "cloud/views/change_email_dialog.h"

#include <memory>
#include <utility>

#include "shell/app_theme.h"
#include "shell/navigator.h"

namespace brimlode::cloud::views {

ChangeEmailDialog::ChangeEmailDialog(shell::ScreenContext& context,
                                     std::optional<std::string> currentEmail,
                                     ChangeEmailAction action)
    : context_(context),
      current_(std::move(currentEmail)),
      frame_(context_, "Konto-E-Mail ändern", "Ändern", false,
             {.passwordLabel = "Aktuelles Passwort",
              .passwordId = "change-email-password",
              .textLabel = "Neue E-Mail-Adresse",
              .textId = "change-email-new-email",
              .textIsEmail = true}) {
  if (current_) {
    // The same value goes to checkNewEmail() in validateForm(), so the line names the address the
    // new one is checked against. With none known the line is left out.
    frame_.body().pack_start(*wrappedText("Aktuell: " + *current_, shell::style::kSecondaryText),
                             Gtk::PACK_SHRINK);
  }
  // The order of the pack calls is the order on screen: password, address, then the note.
  frame_.packPassword();
  frame_.packText();
  frame_.body().pack_start(
      *wrappedText("Nach der Änderung werden alle anderen Sitzungen abgemeldet.",
                   shell::style::kSecondaryText),
      Gtk::PACK_SHRINK);
  frame_.onSubmit([this, action = std::move(action)](shell::SnackBarHost& bar,
                                                     platform::WeakLivenessToken shown) {
    // The action is not moved out, so another submit after a failed one still finds it.
    return changeEmailFlow(action, *this, bar, std::move(shown));
  });
  frame_.root().show_all();
}

// Pops one route, which returns to the page below; without a navigator it does nothing.
void ChangeEmailDialog::close() {
  if (shell::Navigator* navigator = context_.navigator()) navigator->pop();
}

void showChangeEmailDialog(const shell::ScreenContext& context,
                           std::optional<std::string> currentEmail, ChangeEmailAction action) {
  pushAccountDialog(context, [email = std::move(currentEmail),
                              action = std::move(action)](shell::ScreenContext& dialog) {
    // The captures are copied into the dialog, which gets the context of its own route and not the
    // opener's.
    return std::make_unique<ChangeEmailDialog>(dialog, email, action);
  });
}

}  // namespace brimlode::cloud::views
