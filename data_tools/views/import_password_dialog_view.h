#pragma once

#include <gtkmm/widget.h>

#include <memory>
#include <optional>

#include "data_tools/import_password_dialogs.h"
#include "platform/secret_bytes.h"
#include "shell/screen_context.h"
#include "shell/views/password_prompt_dialog.h"

namespace brimlode::data_tools::views {

using shell::views::EnteredPassword;

// The content of "KeePass Passwort" and of "Tresor entsperren" (with its lock symbol and the
// visibility button). The confirm button and Enter take the field's text into `entered` and close
// the dialog; the field is emptied on every close. Managed.
Gtk::Widget* buildKdbxPasswordDialog(shell::ScreenContext& context, EnteredPassword entered);
Gtk::Widget* buildImportPasswordDialog(shell::ScreenContext& context, EnteredPassword entered);

// The two dialogs as modal dialogs on the navigator of the screen's context.
class NavigatorImportPasswordDialogs final : public ImportPasswordDialogs {
 public:
  explicit NavigatorImportPasswordDialogs(shell::ScreenContext context)
      : context_(std::move(context)) {}
  platform::Task<std::optional<platform::SecretBytes>> askKdbxPassword() override;
  platform::Task<std::optional<platform::SecretBytes>> askImportPassword() override;

 private:
  shell::ScreenContext context_;
};

}  // namespace brimlode::data_tools::views
