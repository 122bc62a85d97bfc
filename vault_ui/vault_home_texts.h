#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vault_ui/entry_snapshot.h"

namespace brimlode::vault_ui {

// "Tresore" when the registry holds more than one vault, else "Tresor".
std::string vaultHomeTitle(size_t registrySize);
// "1 Eintrag", else the number and " Einträge".
std::string entryCountText(size_t listed);
// The count line's note on locked vaults: only with more than one vault in the registry and at
// least one locked ("· 1 Tresor gesperrt – Duplikat-Prüfung unvollständig").
std::optional<std::string> lockedVaultsNote(size_t registrySize, int64_t lockedVaults);
inline constexpr char kLockedVaultsTooltip[] =
    "Passwort-Duplikate können nur in entsperrten Tresoren erkannt werden. Entsperre die übrigen "
    "Tresore für eine vollständige Prüfung.";

// What the list area shows when no entry is listed.
enum class HomeEmptyState { none, noResults, welcome };
HomeEmptyState homeEmptyState(size_t listed, bool filtersActive);
// The floating "Neuer Eintrag" button: shown unless the welcome state has its own button.
bool showsNewEntryButton(size_t listed, bool filtersActive);

// A row's key in its paged list: the entry id, in the cross-vault list prefixed by the vault id
// and "_".
std::string entryRowKey(const EntryRow& row, bool crossVault);
// The vault label of a cross-vault row: only while two or more vaults are shown; a firm vault's
// name follows "🏢 ".
std::optional<std::string> entryRowVaultLabel(const EntryRow& row, size_t shownVaults);

}  // namespace brimlode::vault_ui
