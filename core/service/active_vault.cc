/*
 * Moves an opened session into the active vault, gives out copies with their own keys, and drops
 * the contents while record and path stay.
 */
#include "core/service/active_vault.h"

#include <utility>

namespace brimlode::core {

void ActiveVault::open(UnlockedVaultSession session) {
  vaultData = std::move(session.vaultData);
  vaultFile = std::move(session.vaultFile);
  keys = std::move(session.keys);
  path = std::move(session.path);
}

std::optional<UnlockedVaultSession> ActiveVault::sessionCopy(
    const std::string& fallbackPath) const {
  if (!vaultData || !vaultFile || !keys) return std::nullopt;
  // Without a path of its own, the copy takes the caller's fallback.
  return UnlockedVaultSession{*vaultData, *vaultFile, keys->copy(), path.value_or(fallbackPath)};
}

void ActiveVault::close() noexcept {
  vaultData.reset();
  vaultFile.reset();
  keys.reset();  // SecretBytes zero-fills before it lets go of its bytes
}

}  // namespace brimlode::core
