#include "core/envelope/vault_envelope.h"

#include "core/crypto/vault_crypto.h"
#include "platform/clock.h"

namespace brimlode::core {

VaultFile sealVaultData(const VaultData& data, const platform::SecretBytes& key,
                        const std::string& deviceId) {
  std::string payload = encodeVaultData(data);
  CipherResult sealed = encryptVaultText(payload, key);
  VaultFile file;
  file.encryption = encryptionConfigOf(sealed);
  file.data = std::move(sealed.ciphertext);
  file.sync = VaultSyncInfo{platform::currentTimeMs(), deviceId, vaultChecksum(payload)};
  // The payload text holds every password of the vault.
  platform::wipeText(payload);
  return file;
}

}  // namespace brimlode::core
