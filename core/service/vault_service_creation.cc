#include <exception>
#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_storage.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kVaultExists[] = "Es existiert bereits ein Tresor.";

// Writes the envelope as a new file: inside the file's write queue, so that no other writer can
// create the file between the check and the write.
Task<void> writeNewVaultFile(std::string path, VaultFile file) {
  platform::FifoQueue& queue = vaultFileWriteQueue(path);
  auto write = [path = std::move(path), file = std::move(file)]() -> Task<void> {
    if (vaultFileExists(path)) throw VaultServiceException(kVaultExists);
    co_await writeVaultFile(path, file);
  };
  co_await queue.run(std::move(write));
}

}  // namespace

Task<void> VaultService::createVault(SecretBytes masterPassword) {
  std::string path = defaultVaultFilePath();
  // The setup wizard can be reached with a vault on disk; it must never replace that vault.
  if (vaultFileExists(path)) throw VaultServiceException(kVaultExists);
  setState(VaultState::loading);
  bool failed = false;
  std::exception_ptr failure;
  try {
    VaultKdfConfig kdf = newKdfConfig_();
    SecretBytes passwordKey = co_await deriveVaultKey(masterPassword.textView(), kdf);
    masterPassword.wipe();
    SecretBytes vaultKey = secureRandomBytes32();
    VaultData data;
    VaultFile file = sealVaultData(data, vaultKey, deviceId_);
    file.kdf = kdf;
    CipherResult wrapped = wrapVaultKey(vaultKey, passwordKey);
    file.wrappedVaultKey = std::move(wrapped.ciphertext);
    file.wrappingIv = std::move(wrapped.iv);
    file.wrappingTag = std::move(wrapped.tag);
    co_await writeNewVaultFile(path, file);

    kdfInUse_ = std::move(kdf);
    passwordKey_ = std::move(passwordKey);
    vaultKey_ = std::move(vaultKey);
    activeVaultFile_.emplace(std::move(file));
    activeVaultPath_ = std::move(path);
    vaultData_ = std::move(data);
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
