/*
 * Keeps the open vaults in a plain vector that is searched from the front, so iteration gives them
 * in insertion order.
 */
#include "core/service/unlocked_vault_session.h"

#include <algorithm>

namespace brimlode::core {

// The pointer leads into the vector: a later put, take or wipeAndClear can leave it dangling.
UnlockedVaultSession* UnlockedVaultSessions::find(std::string_view vaultId) {
  auto item = std::find_if(items_.begin(), items_.end(),
                           [&](const Item& candidate) { return candidate.first == vaultId; });
  return item == items_.end() ? nullptr : &item->second;
}

const UnlockedVaultSession* UnlockedVaultSessions::find(std::string_view vaultId) const {
  // The cast is sound because the other overload changes nothing.
  return const_cast<UnlockedVaultSessions*>(this)->find(vaultId);
}

void UnlockedVaultSessions::put(std::string vaultId, UnlockedVaultSession session) {
  if (UnlockedVaultSession* existing = find(vaultId)) {
    *existing = std::move(session);
  } else {
    items_.emplace_back(std::move(vaultId), std::move(session));
  }
}

std::optional<UnlockedVaultSession> UnlockedVaultSessions::take(std::string_view vaultId) {
  auto item = std::find_if(items_.begin(), items_.end(),
                           [&](const Item& candidate) { return candidate.first == vaultId; });
  if (item == items_.end()) return std::nullopt;
  // The session is moved out before the erase destroys its slot, so the caller becomes the sole
  // owner of its keys.
  std::optional<UnlockedVaultSession> session(std::move(item->second));
  items_.erase(item);
  return session;
}

void UnlockedVaultSessions::wipeAndClear() noexcept {
  for (Item& item : items_) item.second.keys.wipe();
  items_.clear();
}

}  // namespace brimlode::core
