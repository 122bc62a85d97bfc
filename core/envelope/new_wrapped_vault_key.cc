#include "core/envelope/new_wrapped_vault_key.h"

#include <utility>

namespace brimlode::core {

NewWrappedVaultKey newWrappedVaultKey(const platform::SecretBytes& passwordKey,
                                      const VaultKdfConfig& kdf) {
  platform::SecretBytes vaultKey = secureRandomBytes32();
  CipherResult wrapped = wrapVaultKey(vaultKey, passwordKey);
  return {std::move(vaultKey), kdf, std::move(wrapped)};
}

void attachWrappedKey(VaultFile& file, const NewWrappedVaultKey& key) {
  file.kdf = key.kdf;
  file.wrappedVaultKey = key.wrapped.ciphertext;
  file.wrappingIv = key.wrapped.iv;
  file.wrappingTag = key.wrapped.tag;
}

}  // namespace brimlode::core
