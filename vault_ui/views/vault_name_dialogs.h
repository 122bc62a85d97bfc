#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "shell/navigator.h"
#include "vault_ui/vault_management_screens.h"

namespace brimlode::vault_ui::views {

inline constexpr char kDeleteVaultDialogType[] = "ConfirmDeleteVaultDialog";

// The manage-vaults sheet's dialogs on the window's navigator. The name fields take at most the
// registry's 50 characters and are emptied when a dialog closes.

// "Neuen Tresor erstellen": the trimmed name and the firm flag, or nothing when cancelled. The
// switch "Firmen-Tresor" is there only when firm vaults are offered.
platform::Task<std::optional<CreateVaultChoice>> showCreateVaultDialog(shell::Navigator* navigator,
                                                                       bool offersFirmVaults);
// "Tresor umbenennen", filled with the name: the text as typed, or nothing when cancelled.
platform::Task<std::optional<std::string>> showRenameVaultDialog(shell::Navigator* navigator,
                                                                 std::string name);
// "Tresor löschen?": "Löschen" runs `confirmed`, which closes the dialog itself.
void confirmDeleteVault(shell::Navigator* navigator, const std::string& name,
                        std::function<void()> confirmed);

}  // namespace brimlode::vault_ui::views
