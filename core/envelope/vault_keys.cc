/*
 * Duplicates the keys of an open vault and wipes them in place.
 */
#include "core/envelope/vault_keys.h"

namespace brimlode::core {

VaultKeys VaultKeys::copy() const {
  VaultKeys keys{passwordKey.copy(), std::nullopt, kdf};
  if (vaultKey) keys.vaultKey = vaultKey->copy();
  return keys;
}

void VaultKeys::wipe() noexcept {
  passwordKey.wipe();
  // The optional stays set after the wipe, so payloadKey() does not switch to the password key.
  if (vaultKey) vaultKey->wipe();
}

}  // namespace brimlode::core
