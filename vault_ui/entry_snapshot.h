#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/vault_entry.h"
#include "core/records/vault_meta.h"
#include "core/service/vault_service.h"

namespace brimlode::vault_ui {

// One entry of an open vault as the lists use it: the entry shared, never a reference into the
// service's data (a lock or a vault switch moves that), with the texts that searching and sorting
// need worked out once.
struct EntryRow {
  std::shared_ptr<const core::VaultEntry> entry;
  std::string vaultId;
  std::string vaultName;
  bool isFirmVault = false;
  // Lower-cased: title, user name, e-mail, website, category, tags, the labels of the custom
  // fields and the values of those not hidden. Never password, notes, TOTP or icons.
  std::vector<std::string> searchTexts;
  // The lower-cased title in UTF-16 code units, the alphabetical order's key.
  std::u16string sortTitle;
};
using EntryRowPtr = std::shared_ptr<const EntryRow>;

// What the lists are built from; when any part changes, rows, filter results and the reuse set
// are built again. The registry is part of it because a rename raises no revision.
struct EntryListKey {
  int64_t revision = -1;
  std::vector<core::VaultMeta> registry{};
  std::vector<std::string> shownVaultIds{};
  std::optional<std::string> currentVaultId{};
  // The current vault while it is unlocked, then every other open vault.
  std::vector<std::string> openVaultIds{};

  static EntryListKey of(const core::VaultService& service);
  bool operator==(const EntryListKey&) const = default;
};

// The entries of every open vault at one moment, vault by vault in the order of
// VaultService::entriesOfUnlockedVaults.
class EntrySnapshot {
 public:
  EntrySnapshot() = default;
  static EntrySnapshot of(const core::VaultService& service);

  // The current vault's rows; empty while it is not unlocked.
  const std::vector<EntryRowPtr>& currentVaultRows() const;
  // The rows of the shown vaults that are open, vault by vault in the selection's order.
  std::vector<EntryRowPtr> rowsOfVaults(const std::vector<std::string>& vaultIds) const;
  // Every row of every open vault.
  const std::vector<std::pair<std::string, std::vector<EntryRowPtr>>>& vaults() const {
    return vaults_;
  }

 private:
  const std::vector<EntryRowPtr>* rowsOf(std::string_view vaultId) const;

  std::optional<std::string> unlockedCurrentVaultId_;
  std::vector<std::pair<std::string, std::vector<EntryRowPtr>>> vaults_;
};

// The ids of the entries whose password (exact, not empty) another entry of an open vault also
// has. Locked vaults are not looked at.
std::set<std::string> reusedPasswordEntryIds(const EntrySnapshot& snapshot);

}  // namespace brimlode::vault_ui
