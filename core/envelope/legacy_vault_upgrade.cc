#include "core/envelope/legacy_vault_upgrade.h"

#include <utility>

#include "core/crypto/vault_crypto.h"
#include "platform/clock.h"

namespace brimlode::core {

bool needsWrappedKeyUpgrade(const VaultFile& file) {
  return !file.hasWrappedKey() && !file.writesSharedLayout();
}

WrappedKeyUpgrade buildWrappedKeyEnvelope(const platform::SecretBytes& passwordKey,
                                          std::string_view payloadText, const VaultKdfConfig& kdf,
                                          const std::string& deviceId) {
  platform::SecretBytes vaultKey = secureRandomBytes32();
  CipherResult wrapped = wrapVaultKey(vaultKey, passwordKey);
  CipherResult sealed = encryptVaultText(payloadText, vaultKey);
  VaultFile file;
  file.version = 1;
  file.kdf = kdf;
  file.encryption = encryptionConfigOf(sealed);
  file.data = std::move(sealed.ciphertext);
  file.sync = VaultSyncInfo{platform::currentTimeMs(), deviceId, vaultChecksum(payloadText)};
  file.wrappedVaultKey = std::move(wrapped.ciphertext);
  file.wrappingIv = std::move(wrapped.iv);
  file.wrappingTag = std::move(wrapped.tag);
  return {std::move(file), std::move(vaultKey)};
}

}  // namespace brimlode::core
