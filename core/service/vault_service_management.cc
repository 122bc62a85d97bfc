#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "platform/async/unhandled_exception.h"

namespace brimlode::core {

namespace fs = std::filesystem;
using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kLastActiveVaultKey[] = "brimlode_last_active_vault_id";
constexpr char kNotUnlocked[] = "Nicht entsperrt. Bitte zuerst Tresor öffnen.";

std::optional<SecretBytes> copyOfKey(const std::optional<SecretBytes>& key) {
  if (!key) return std::nullopt;
  return key->copy();
}

// A new, empty vault sealed under the new key, with the wrapped key beside it.
VaultFile newVaultEnvelope(const VaultData& data, const NewWrappedVaultKey& key,
                           const std::string& deviceId) {
  VaultFile file = sealVaultData(data, key.vaultKey, deviceId);
  file.kdf = key.kdf;
  file.wrappedVaultKey = key.wrapped.ciphertext;
  file.wrappingIv = key.wrapped.iv;
  file.wrappingTag = key.wrapped.tag;
  return file;
}

// Removes what a failed addVault left: first the record, so that no record is ever left without
// its file, then the file with its backup and a leftover temporary file.
Task<void> undoAddedVault(std::string vaultId, fs::path path, platform::Logger logger) {
  try {
    co_await withdrawVaultRegistryEntry(vaultId);
    deleteVaultFiles(path);
    fs::path temporary = path;
    temporary += ".tmp";
    std::error_code ignored;
    if (fs::is_regular_file(temporary, ignored)) fs::remove(temporary, ignored);
  } catch (...) {
    logger.warning("addVault: roll-back incomplete: " +
                   platform::describeException(std::current_exception()));
  }
}

}  // namespace

bool VaultService::isActiveVault(const std::string& vaultId) const {
  if (currentVault_ && currentVault_->id == vaultId) return true;
  return activeVaultPath_ && isValidVaultId(vaultId) &&
         vaultFilePath(vaultId).string() == *activeVaultPath_;
}

void VaultService::stashActiveVault() {
  if (!isUnlocked() || !currentVault_ || !passwordKey_ || !activeVaultFile_) return;
  unlockedSessions_.put(currentVault_->id,
                        UnlockedVaultSession{*vaultData_, *activeVaultFile_, passwordKey_->copy(),
                                             copyOfKey(vaultKey_), kdfInUse_,
                                             activeVaultPath_.value_or(pathOfCurrentVault())});
}

Task<void> VaultService::reloadRegistry() {
  registry_ = co_await loadVaultRegistry();
  // The first vault is created before the registry knows it; once it does, it is the current one.
  if (currentVault_ || !activeVaultPath_) co_return;
  for (const VaultMeta& meta : registry_) {
    if (vaultFilePath(meta.id).string() == *activeVaultPath_) {
      currentVault_ = meta;
      break;
    }
  }
}

NewWrappedVaultKey VaultService::newWrappedVaultKey() const {
  if (!passwordKey_) throw VaultServiceException(kNotUnlocked);
  // Parameters other than those of the active key would make the new vault unopenable.
  if (!kdfInUse_) {
    throw VaultServiceException(
        "Neuer Tresor nicht möglich: Keine KDF-Konfiguration aktiv. Bitte Tresor erneut "
        "entsperren.");
  }
  SecretBytes vaultKey = secureRandomBytes32();
  CipherResult wrapped = wrapVaultKey(vaultKey, *passwordKey_);
  return NewWrappedVaultKey{std::move(vaultKey), *kdfInUse_, std::move(wrapped)};
}

Task<VaultMeta> VaultService::addVault(std::string name, bool isFirmVault,
                                       FirmVaultCreator& firmVaults) {
  if (!passwordKey_) throw VaultServiceException(kNotUnlocked);
  if (isFirmVault) {
    VaultMeta firm = co_await firmVaults.createFirmVault(std::move(name));
    co_return firm;
  }
  VaultMeta meta = co_await addVaultRegistryEntry(std::move(name));
  fs::path path = vaultFilePath(meta.id);
  bool failed = false;
  std::exception_ptr failure;
  try {
    NewWrappedVaultKey key = newWrappedVaultKey();
    SecretBytes passwordKey = passwordKey_->copy();
    VaultData data;
    VaultFile file = newVaultEnvelope(data, key, deviceId_);
    co_await writeVaultFileQueued(path.string(), file);
    // A vault locked meanwhile keeps the new vault locked too; the password opens it.
    if (passwordKey_) {
      unlockedSessions_.put(
          meta.id, UnlockedVaultSession{std::move(data), std::move(file), std::move(passwordKey),
                                        std::move(key.vaultKey), key.kdf, path.string()});
    }
    co_await reloadRegistry();
    // Kept open beside the new vault; stashed only now, so that a failure leaves no trace.
    stashActiveVault();
  } catch (...) {
    failed = true;
    failure = std::current_exception();
  }
  if (failed) {
    if (std::optional<UnlockedVaultSession> session = unlockedSessions_.take(meta.id)) {
      session->wipeKeys();
    }
    co_await undoAddedVault(meta.id, path, logger_);
    std::rethrow_exception(failure);
  }
  notifyListeners();
  co_return meta;
}

Task<void> VaultService::renameVault(std::string vaultId, std::string name) {
  co_await renameVaultRegistryEntry(vaultId, std::move(name));
  bool renamedCurrent = currentVault_ && currentVault_->id == vaultId;
  co_await reloadRegistry();
  if (renamedCurrent) {
    currentVault_.reset();
    for (const VaultMeta& meta : registry_) {
      if (meta.id == vaultId) {
        currentVault_ = meta;
        break;
      }
    }
  }
  notifyListeners();
}

Task<void> VaultService::deleteVault(std::string vaultId) {
  if (isActiveVault(vaultId)) {
    throw VaultServiceException(
        "Aktiver Tresor kann nicht gelöscht werden. Bitte zuerst wechseln.");
  }
  if (std::optional<UnlockedVaultSession> session = unlockedSessions_.take(vaultId)) {
    session->wipeKeys();
  }
  co_await removeVaultRegistryEntry(vaultId);
  co_await reloadRegistry();
  notifyListeners();
}

Task<void> VaultService::switchVault(VaultMeta target) {
  std::string path = vaultFilePath(target.id).string();
  stashActiveVault();
  co_await waitForBackgroundUnlock();
  std::optional<UnlockedVaultSession> session = unlockedSessions_.take(target.id);
  activeVaultPath_ = std::move(path);
  currentVault_ = target;
  try {
    preferences_.setString(kLastActiveVaultKey, target.id);
  } catch (...) {
    // Only the memory of the last vault is lost.
  }
  // The vault left behind keeps copies of its keys in its session, if it has one.
  vaultData_.reset();
  activeVaultFile_.reset();
  wipeKeys();
  if (!session) {
    setState(vaultFileExists(*activeVaultPath_) ? VaultState::locked : VaultState::uninitialized);
    auto error = backgroundUnlockErrors_.find(target.id);
    if (error != backgroundUnlockErrors_.end()) {
      errorMessage_ = "Hintergrund-Unlock: " + error->second;
      notifyListeners();
    }
    co_return;
  }
  vaultData_ = std::move(session->vaultData);
  activeVaultFile_ = std::move(session->vaultFile);
  passwordKey_ = std::move(session->passwordKey);
  vaultKey_ = std::move(session->vaultKey);
  kdfInUse_ = std::move(session->kdf);
  setState(VaultState::unlocked);
  startAutoLockTimer();
}

Task<void> VaultService::updateSettings(VaultSettings settings) {
  ensureUnlocked();
  vaultData_->settings = std::move(settings);
  co_await saveVault();
  restartAutoLockTimer();
  notifyListeners();
}

}  // namespace brimlode::core
