/*
 * Supplies the wording of two password prompts and hands it to the shell's shared prompt dialog.
 * Each set of texts serves two ways in: a build function that returns the dialog's content, and a
 * method that asks on the stored context and yields an optional password as a task.
 */
#include "data_tools/views/import_password_dialog_view.h"

#include <utility>

namespace brimlode::data_tools::views {

namespace {

const shell::views::PasswordPromptTexts kKdbxTexts{
    .title = "KeePass Passwort",
    .text = "Gib das Master-Passwort der KeePass-Datei ein, um sie zu entschlüsseln.",
    .confirmLabel = "Entschlüsseln"};
// This prompt turns on the lock symbol and the visibility button; the KeePass texts leave both at
// their defaults.
const shell::views::PasswordPromptTexts kImportTexts{
    .title = "Tresor entsperren",
    .text = "Gib das Master-Passwort der Import-Datei ein:",
    .confirmLabel = "Entsperren",
    .lockSymbol = true,
    .visibilityButton = true};

}  // namespace

Gtk::Widget* buildKdbxPasswordDialog(shell::ScreenContext& context, EnteredPassword entered) {
  return shell::views::buildPasswordPromptDialog(context, std::move(entered), kKdbxTexts);
}

Gtk::Widget* buildImportPasswordDialog(shell::ScreenContext& context, EnteredPassword entered) {
  return shell::views::buildPasswordPromptDialog(context, std::move(entered), kImportTexts);
}

platform::Task<std::optional<platform::SecretBytes>>
NavigatorImportPasswordDialogs::askKdbxPassword() {
  return shell::views::askPassword(context_, "PasswordDialog", kKdbxTexts);
}

platform::Task<std::optional<platform::SecretBytes>>
NavigatorImportPasswordDialogs::askImportPassword() {
  return shell::views::askPassword(context_, "PasswordDialog", kImportTexts);
}

}  // namespace brimlode::data_tools::views
