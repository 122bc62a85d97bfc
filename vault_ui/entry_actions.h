#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "core/records/custom_field.h"
#include "core/records/generator_options.h"
#include "core/records/vault_entry.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/confirmation_dialogs.h"
#include "shell/screen_context.h"
#include "shell/snack_bar_host.h"
#include "vault_ui/copy_highlight.h"
#include "vault_ui/delete_confirmation.h"

namespace brimlode::vault_ui {

// What the entry screens do with one entry. Each action reports to the user through the screen's
// notification bar and throws nothing; it checks after every wait that its screen is still shown.
// The services must outlive the actions.

// Run after an action the user completed: the review prompt's recordCompletedAction, then its
// maybeRequestReview. Empty: nothing.
using CompletedActionHook = std::function<void()>;

inline constexpr int64_t kClipboardSecondsWithoutData = 30;

// Copies the value for the current vault's clearing time (30 s without data), restarting the
// auto-lock. Only a copy that succeeded is confirmed: the label highlighted, "<label> kopiert",
// the hook. An empty value copies nothing. True when the value reached the clipboard.
platform::Task<bool> copyFieldToClipboard(shell::ScreenContext context, core::VaultService& service,
                                          core::SecureClipboard& clipboard,
                                          CopyHighlight& highlight, platform::SecretBytes value,
                                          std::string label, CompletedActionHook completed);

// The address a field's value opens: "tel:" and "mailto:" with the value percent-encoded (so that
// a value cannot add header fields or parameters), a web address as it is when it has an http or
// https scheme, else with "https://" in front. None for the kinds that open nothing.
std::optional<std::string> entryLinkAddress(const core::CustomField& field);
// Opens the field's address in the desktop's handler.
void openEntryLink(const shell::ScreenContext& context, const core::CustomField& field);

// Asks for the title, deletes the entry from the vault `vaultId`, closes the screen and offers
// "Rückgängig" for 5 s on the window's bar. The offer restores into that vault only; a lock ends
// it and drops its copy of the entry.
platform::Task<void> deleteEntryWithUndo(shell::ScreenContext context, core::VaultService& service,
                                         DeleteConfirmation& confirmation, core::VaultEntry entry,
                                         std::string vaultId);
// Puts the deleted entry back at the end of its vault, unless it is there; a failure shows the
// red restore bar on `host`.
platform::Task<void> restoreDeletedEntry(core::VaultService& service, core::VaultEntry entry,
                                         std::string vaultId, shell::SnackBarHost& host);
// The home list's deletion: asks "Eintrag löschen?" with the title in straight quotes; only a yes
// deletes the entry from the vault `vaultId`, then `"<title>" gelöscht` shows for 4 s, without
// undo. A failure shows the red bar.
platform::Task<void> confirmAndDeleteEntry(shell::ScreenContext context,
                                           core::VaultService& service, core::VaultEntry entry,
                                           std::string vaultId);
// The question of the home list's deletion.
shell::ConfirmationDialog confirmDeleteEntry(const std::string& title);
// Stores a copy of the entry with the favourite flag flipped; a failure shows the red bar.
platform::Task<void> toggleEntryFavorite(shell::ScreenContext context, core::VaultService& service,
                                         core::VaultEntry entry, std::string vaultId);

// Adds the password to the current vault's generator history unless it is the newest item. A
// locked vault is passed over quietly; another failure shows "Speichern fehlgeschlagen.".
platform::Task<void> recordGeneratedPassword(shell::ScreenContext context,
                                             core::VaultService& service, std::string password,
                                             core::GeneratorOptions options);

// The text after "Speichern fehlgeschlagen: " for a failed entry change: the vault service's own
// message, else "Bitte erneut versuchen.".
std::string mapSaveError(const std::exception_ptr& failure);

}  // namespace brimlode::vault_ui
