/*
 * Rewrites the open personal vault as a shared one under a new vault key. The steps go from checks
 * through wrapping, sealing and writing to the service's adoption of the result, so an exception
 * at any step before the last leaves the service with the envelope and key it had. The whole
 * sequence runs as one change in the service's queue.
 */
#include "sharing/shared_vault_conversion.h"

#include <optional>
#include <utility>

#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "sharing/shared_vault_envelope.h"
#include "sharing/vault_key.h"

namespace brimlode::sharing {

using core::VaultFile;
using core::VaultServiceException;
using platform::SecretBytes;
using platform::Task;

namespace {

Task<void> convertNow(core::VaultService& vaults, std::string userId, std::string email) {
  if (!vaults.isUnlocked() || !vaults.activeVaultFile() || !vaults.keys()) {
    throw VaultServiceException("Tresor ist gesperrt.");
  }
  const VaultFile& open = *vaults.activeVaultFile();
  // Both parts count: a file below version 2 is converted even when its shared flag is set.
  if (open.version >= 2 && open.isShared) {
    throw VaultServiceException("Tresor ist bereits ein geteilter Tresor.");
  }
  const core::VaultKeys& keys = *vaults.keys();
  // Without its parameters the owner's slot could never be opened with the password again.
  if (!keys.kdf) {
    throw VaultServiceException("Tresor kann nicht geteilt werden: Keine KDF-Konfiguration.");
  }
  const std::string path = vaults.activeVaultPath().value_or(vaults.defaultVaultFilePath());
  std::optional<core::VaultMeta> record = vaults.currentVault();

  SecretBytes vaultKey = generateVaultKey();
  // The owner's slot uses the present password key, so the same password goes on opening the
  // vault.
  core::CipherResult wrapped = core::wrapVaultKey(vaultKey, keys.passwordKey);
  core::VaultMember owner{.email = std::move(email),
                          .role = core::VaultMemberRole::owner,
                          .wrappedVaultKey = wrapped.ciphertext,
                          .wrappingIv = wrapped.iv,
                          .wrappingTag = wrapped.tag,
                          .kdf = keys.kdf};
  // A copy, so the service's own envelope stays as it is while the new one is sealed and written.
  VaultFile base = open;
  base.members.emplace();
  base.members->emplace(userId, std::move(owner));
  VaultFile converted = co_await sealSharedEnvelope(std::move(base), *vaults.vaultData(),
                                                    vaultKey.copy(), vaults.deviceId());
  co_await core::writeVaultFileQueued(path, converted);

  // Only the local copy of the record changes here; without a record the vault is adopted with
  // none.
  if (record) {
    record->isShared = true;
    record->role = "owner";
    record->userId = userId;
  }
  co_await vaults.adoptRekeyedVault(path, std::move(converted), std::move(vaultKey),
                                    std::move(record));
}

}  // namespace

Task<void> convertToSharedVault(core::VaultService& vaults, std::string userId, std::string email) {
  auto convert = [&vaults, userId = std::move(userId), email = std::move(email)]() {
    return convertNow(vaults, userId, email);
  };
  // The checks in convertNow() run when the queue reaches this change, and so see the state that
  // earlier changes left.
  Task<void> run = vaults.runVaultChange(std::move(convert));
  co_await run;
}

}  // namespace brimlode::sharing
