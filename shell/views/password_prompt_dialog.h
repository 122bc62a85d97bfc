#pragma once

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/screen_context.h"

namespace brimlode::shell::views {

// Where a password dialog leaves the entered text when it closes with it.
using EnteredPassword = std::shared_ptr<std::optional<platform::SecretBytes>>;

// What a dialog that asks for one password shows.
struct PasswordPromptTexts {
  std::string title;
  std::string text;  // empty: none
  std::string confirmLabel;
  bool lockSymbol = false;
  bool visibilityButton = false;
};

// The content of a dialog with one obscured field "Master-Passwort", "Abbrechen" and the confirm
// button. The confirm button and Enter take the field's text (also when empty) into `entered`
// and close the dialog. Managed.
Gtk::Widget* buildPasswordPromptDialog(ScreenContext& context, EnteredPassword entered,
                                       const PasswordPromptTexts& texts);

// Shows the dialog on the context's navigator: the entered text, none when it was cancelled or
// closed otherwise. The field is emptied on every close.
platform::Task<std::optional<platform::SecretBytes>> askPassword(const ScreenContext& context,
                                                                 std::string typeName,
                                                                 PasswordPromptTexts texts);

}  // namespace brimlode::shell::views
