#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/envelope/vault_file.h"
#include "core/envelope/vault_keys.h"
#include "core/records/vault_data.h"

namespace brimlode::core {

// A vault that is open besides the active one. It owns its key buffers: copies, never shared with
// the service's own keys.
struct UnlockedVaultSession {
  VaultData vaultData;
  VaultFile vaultFile;
  VaultKeys keys;
  std::string path;
};

// The open vaults by vault id, in the order they were opened.
class UnlockedVaultSessions {
 public:
  using Item = std::pair<std::string, UnlockedVaultSession>;

  bool contains(std::string_view vaultId) const { return find(vaultId) != nullptr; }
  UnlockedVaultSession* find(std::string_view vaultId);
  const UnlockedVaultSession* find(std::string_view vaultId) const;
  // Replaces the session of that id in its place, or appends a new one.
  void put(std::string vaultId, UnlockedVaultSession session);
  // Takes the session out of the table; none when it holds no such id.
  std::optional<UnlockedVaultSession> take(std::string_view vaultId);
  // Wipes every session's keys, then empties the table.
  void wipeAndClear() noexcept;

  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  std::vector<Item>::const_iterator begin() const { return items_.begin(); }
  std::vector<Item>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<Item> items_;
};

}  // namespace brimlode::core
