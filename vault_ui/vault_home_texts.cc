/*
 * Builds the short German texts, the row keys and the empty-state choice for the vault home from
 * plain counts and flags. The functions keep no state and can be called in any order;
 * showsNewEntryButton() takes its answer from homeEmptyState(), so the two can't disagree.
 */
#include "vault_ui/vault_home_texts.h"

namespace brimlode::vault_ui {

std::string vaultHomeTitle(size_t registrySize) { return registrySize > 1 ? "Tresore" : "Tresor"; }

std::string entryCountText(size_t listed) {
  return std::to_string(listed) + (listed == 1 ? " Eintrag" : " Einträge");
}

// With three vaults in the registry and two of them locked this gives "· 2 Tresore gesperrt –
// Duplikat-Prüfung unvollständig".
std::optional<std::string> lockedVaultsNote(size_t registrySize, int64_t lockedVaults) {
  if (registrySize <= 1 || lockedVaults <= 0) return std::nullopt;
  return "· " + std::to_string(lockedVaults) +
         (lockedVaults == 1 ? " Tresor gesperrt" : " Tresore gesperrt") +
         " – Duplikat-Prüfung unvollständig";
}

HomeEmptyState homeEmptyState(size_t listed, bool filtersActive) {
  if (listed > 0) return HomeEmptyState::none;
  return filtersActive ? HomeEmptyState::noResults : HomeEmptyState::welcome;
}

bool showsNewEntryButton(size_t listed, bool filtersActive) {
  return homeEmptyState(listed, filtersActive) != HomeEmptyState::welcome;
}

// Equal entry ids in vaults v1 and v2 stay apart as v1_e7 and v2_e7. The entry is dereferenced, so
// it must be set.
std::string entryRowKey(const EntryRow& row, bool crossVault) {
  return crossVault ? row.vaultId + "_" + row.entry->id : row.entry->id;
}

std::optional<std::string> entryRowVaultLabel(const EntryRow& row, size_t shownVaults) {
  if (shownVaults < 2) return std::nullopt;
  return row.isFirmVault ? "🏢 " + row.vaultName : row.vaultName;
}

}  // namespace brimlode::vault_ui
