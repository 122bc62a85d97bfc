#include "core/service/vault_service.h"

#include <exception>
#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/envelope/new_wrapped_vault_key.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_storage.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kVaultExists[] = "Es existiert bereits ein Tresor.";

void refuseExistingVaultFile(const std::string& path) {
  if (vaultFileExists(path)) throw VaultServiceException(kVaultExists);
}

}  // namespace

Task<void> VaultService::createVault(SecretBytes masterPassword) {
  std::string path = defaultVaultFilePath();
  // The setup wizard can be reached with a vault on disk; it must never replace that vault.
  refuseExistingVaultFile(path);
  setState(VaultState::loading);
  bool failed = false;
  std::exception_ptr failure;
  try {
    VaultKdfConfig kdf = newKdfConfig_();
    SecretBytes passwordKey = co_await deriveVaultKey(masterPassword.textView(), kdf);
    masterPassword.wipe();
    NewWrappedVaultKey key = core::newWrappedVaultKey(passwordKey, kdf);
    VaultData data;
    VaultFile file = sealVaultData(data, key.vaultKey, deviceId_);
    attachWrappedKey(file, key);
    // Checked again inside the file's write queue, so that no other writer can create the file
    // between the check and the write.
    Task<void> write = writeVaultFileQueued(path, file, [path] { refuseExistingVaultFile(path); });
    co_await write;

    active_.open({std::move(data), std::move(file),
                  VaultKeys{std::move(passwordKey), std::move(key.vaultKey), std::move(kdf)},
                  path});
  } catch (...) {
    failed = true;
    failure = std::current_exception();
  }
  if (failed) {
    // Back to what the disk holds, so that the setup wizard stays shown for another try.
    setState(vaultFileExists(path) ? VaultState::locked : VaultState::uninitialized);
    std::rethrow_exception(failure);
  }
  setState(VaultState::unlocked);
  startAutoLockTimer();
}

}  // namespace brimlode::core
