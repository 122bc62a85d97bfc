/*
 * Seals a payload into a fresh envelope and fills its encryption and sync blocks. Key slots and
 * recovery fields keep their defaults, for callers to fill in afterwards.
 */
#include "core/envelope/vault_envelope.h"

#include "core/crypto/vault_crypto.h"
#include "platform/clock.h"

namespace brimlode::core {

VaultFile sealPayloadText(std::string_view payloadText, const platform::SecretBytes& key,
                          const std::string& deviceId, std::optional<int64_t> lastModified) {
  CipherResult sealed = encryptVaultText(payloadText, key);
  VaultFile file;
  file.encryption = encryptionConfigOf(sealed);
  file.data = std::move(sealed.ciphertext);
  // The checksum covers the plaintext, so sealing the same text twice gives the same checksum
  // although nonce and ciphertext differ.
  file.sync = VaultSyncInfo{lastModified.value_or(platform::currentTimeMs()), deviceId,
                            vaultChecksum(payloadText)};
  return file;
}

VaultFile sealVaultData(const VaultData& data, const platform::SecretBytes& key,
                        const std::string& deviceId, std::optional<int64_t> lastModified) {
  std::string payload = encodeVaultData(data);
  // The payload text holds every password of the vault.
  platform::WipeOnExit wipePayload(payload);
  // wipePayload is destroyed after this call ends, so the text is wiped even when sealing throws.
  return sealPayloadText(payload, key, deviceId, lastModified);
}

}  // namespace brimlode::core
