#pragma once

#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/file_dialogs.h"
#include "shell/screen_context.h"

namespace brimlode::data_tools {

// The three exports that the settings screen starts, each with its page's context. They ask for
// the path with the save dialog, write through writeExportFile and report on the window's bar,
// which they take when they start: a bar still shows after the page has gone.

// A backup of the active vault: its envelope as last loaded or saved, at the chosen path as it is.
platform::Task<void> exportVaultBackup(shell::ScreenContext context, core::VaultService& vault,
                                       platform::SaveFileDialog& saveDialog);

// Every vault of the registry in one JSON file (buildMultiVaultExport); every file is read before
// the path is asked for.
platform::Task<void> exportAllVaults(shell::ScreenContext context, core::VaultService& vault,
                                     platform::SaveFileDialog& saveDialog);

// The active vault's entries as plain-text CSV, after a warning and, when entries have TOTP
// seeds, the question whether to include them. The dialogs and the save dialog can outlast the
// auto-lock, so the entries are taken only once all three are answered, and only from a vault
// that is still unlocked.
platform::Task<void> exportCsvFile(shell::ScreenContext context, core::VaultService& vault,
                                   platform::SaveFileDialog& saveDialog);

}  // namespace brimlode::data_tools
