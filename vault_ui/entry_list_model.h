#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/records/enumerations.h"
#include "core/service/vault_service.h"
#include "vault_ui/entry_snapshot.h"
#include "vault_ui/vault_list_filter.h"

namespace brimlode::vault_ui {

// Whether the home lists several vaults' rows: never with one vault in the registry; else when
// more than one vault is shown, or the one shown is not the current vault.
bool isCrossVaultMode(const core::VaultService& service);

// Favourites first, then by the sort mode: title A to Z (lower-cased, by UTF-16 code unit), or
// newest change, or newest creation first. Negative when a comes first.
int compareEntriesForList(const EntryRow& a, const EntryRow& b, core::SortMode mode);

// A new list of the source's rows that pass the filter (the category only when `applyCategory`),
// sorted stably; the source keeps its order.
std::vector<EntryRowPtr> filterAndSortEntries(const VaultListFilter& filter,
                                              const std::vector<EntryRowPtr>& source,
                                              bool applyCategory = true);

// A result of the home list. Its generation changes whenever the rows were worked out anew, so
// that a paged list knows to start again at its first page.
struct ListedEntries {
  uint64_t generation = 0;
  std::vector<EntryRowPtr> rows;
};

// The list model of the vault home over the vault service: the snapshot of the open vaults'
// entries, the rows of the shown vaults, the last filter result and the reuse set, each built
// again only when the service's data revision, registry, selection or open vaults changed, or
// (the result) the filter did.
class EntryListModel {
 public:
  explicit EntryListModel(const core::VaultService& service) : service_(service) {}

  bool crossVaultMode() const { return isCrossVaultMode(service_); }
  // The rows the home lists under the filter: in cross-vault mode those of the shown vaults,
  // else those of the current vault.
  const ListedEntries& listedEntries(const VaultListFilter& filter);
  const std::set<std::string>& reusedPasswordEntryIds();

 private:
  // The inputs of the last result; the key decides the mode as well.
  struct Memo {
    EntryListKey key;
    VaultListFilter filter;
  };

  // Brings the snapshot, the shown rows and the reuse set up to date.
  void refresh();
  // The rows of the current or the shown vaults in the sort mode's order.
  const std::vector<EntryRowPtr>& sortedSource(bool crossVault, core::SortMode mode);

  const core::VaultService& service_;
  std::optional<EntryListKey> key_;
  EntrySnapshot snapshot_;
  std::vector<EntryRowPtr> shownRows_;
  std::set<std::string> reused_;
  std::map<std::pair<bool, core::SortMode>, std::vector<EntryRowPtr>> sortedSources_;
  std::optional<Memo> memo_;
  ListedEntries listed_;
};

}  // namespace brimlode::vault_ui
