
#include <exception>
#include <utility>

#include "core/records/exceptions.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "core/unlock/firm_vault_keys.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kLastActiveVaultKey[] = "brimlode_last_active_vault_id";
constexpr char kStoredKeyInvalid[] = "Gespeicherter Schlüssel ist ungültig.";

// Ends a failed open of the active vault: a key that does not fit (or a damaged file) is shown
// with the one message for it, every other failure passes on as it is.
[[noreturn]] void failOpen(VaultService& service, std::exception_ptr failure,
                           const char* cryptoStateMessage, const char* cryptoMessage,
                           const char* otherStateMessage) {
  try {
    std::rethrow_exception(failure);
  } catch (const VaultCryptoException&) {
    service.setError(cryptoStateMessage);
    throw VaultServiceException(cryptoMessage);
  } catch (...) {
    service.setError(otherStateMessage);
    throw;
  }
}

Task<void> logFailure(Task<void> task, platform::Logger logger, std::string diagnostic) {
  try {
    co_await task;
  } catch (...) {
    logger.warning(diagnostic + platform::describeException(std::current_exception()));
  }
}

std::optional<std::string> userIdOf(const std::optional<VaultMeta>& meta) {
  return meta ? meta->userId : std::nullopt;
}

}  // namespace

void VaultService::spawnLoggingFailure(Task<void> task, std::string diagnostic) {
  platform::spawn(logFailure(std::move(task), logger_, std::move(diagnostic)));
}

VaultService::ActiveVaultChoice VaultService::activeVaultChoice() const {
  return {currentVault_, activeVaultPath_, activeVaultFile_, errorMessage_};
}

void VaultService::restoreActiveVaultChoice(ActiveVaultChoice choice) {
  currentVault_ = std::move(choice.currentVault);
  activeVaultPath_ = std::move(choice.activeVaultPath);
  activeVaultFile_ = std::move(choice.activeVaultFile);
  if (choice.errorMessage) setError(std::move(*choice.errorMessage));
}

void VaultService::makeCurrentVault(const VaultMeta& meta) {
  activeVaultPath_ = vaultFilePath(meta.id).string();
  currentVault_ = meta;
}

void VaultService::rememberLastActiveVault(const std::string& vaultId) {
  try {
    preferences_.setString(kLastActiveVaultKey, vaultId);
  } catch (...) {
    // Only the choice at the next start is lost.
  }
}

bool VaultService::isCurrentVault(const std::string& vaultId) const {
  return currentVault_ && currentVault_->id == vaultId;
}

Task<VaultFile> VaultService::readActiveVaultFile() {
  setState(VaultState::loading);
  if (!activeVaultPath_) activeVaultPath_ = defaultVaultFilePath();
  std::optional<VaultFile> file = co_await readVaultFile(*activeVaultPath_);
  if (!file) throw VaultServiceException("Keine Tresor-Datei gefunden.");
  activeVaultFile_.emplace(*file);
  co_return std::move(*file);
}

Task<std::optional<WrappedKeyUpgrade>> VaultService::upgradeToWrappedVaultKey(
    const SecretBytes& passwordKey, std::string path, std::string_view payloadText,
    const VaultKdfConfig& kdf, const VaultFile& envelope) {
  if (!needsWrappedKeyUpgrade(envelope)) co_return std::nullopt;
  WrappedKeyUpgrade upgrade = buildWrappedKeyEnvelope(passwordKey, payloadText, kdf, deviceId_);
  co_await writeVaultFileQueued(std::move(path), upgrade.file);
  co_return std::move(upgrade);
}

Task<VaultData> VaultService::openPayload(std::string path, VaultFile& file, VaultKeys& keys) {
  // The decrypted payload text is overwritten with zeros however the open ends.
  std::string payload = decryptPayloadText(file, keys);
  platform::WipeOnExit wipePayload(payload);
  VaultData data = VaultData::fromJsonText(payload);
  if (keys.kdf && needsWrappedKeyUpgrade(file)) {
    std::optional<WrappedKeyUpgrade> upgrade;
    try {
      upgrade = co_await upgradeToWrappedVaultKey(keys.passwordKey, path, payload, *keys.kdf, file);
    } catch (...) {
      // The vault opens in its old layout; the next open tries the rewrite again.
      logger_.warning("Legacy vault rewrite failed; the file keeps its old layout: " +
                      platform::describeException(std::current_exception()));
    }
    if (upgrade) {
      file = std::move(upgrade->file);
      keys.vaultKey = std::move(upgrade->vaultKey);
    }
  }
  co_return data;
}

Task<void> VaultService::fillMissingUserId(std::string vaultId, std::string memberKey) {
  for (VaultMeta& meta : registry_) {
    if (meta.id != vaultId || meta.userId) continue;
    meta.userId = memberKey;
    if (isCurrentVault(vaultId)) currentVault_->userId = memberKey;
    VaultMeta updated = meta;
    co_await updateVaultRegistryEntry(std::move(updated));
    co_return;
  }
}

Task<void> VaultService::adoptOpenedVault(VaultFile file, VaultKeys keys,
                                          bool awaitRegistryUpdate) {
  VaultData data = co_await openPayload(*activeVaultPath_, file, keys);
  if (keys.foundMemberKey && currentVault_ && !currentVault_->userId) {
    Task<void> update = fillMissingUserId(currentVault_->id, *keys.foundMemberKey);
    if (awaitRegistryUpdate) {
      co_await update;
    } else {
      spawnLoggingFailure(std::move(update), "Registry update of a member key failed: ");
    }
  }
  activeVaultFile_ = std::move(file);
  passwordKey_ = std::move(keys.passwordKey);
  vaultKey_ = std::move(keys.vaultKey);
  kdfInUse_ = std::move(keys.kdf);
  vaultData_ = std::move(data);
}

Task<void> VaultService::openVault(const SecretBytes& password,
                                   std::optional<std::string> memberKey) {
  std::exception_ptr failure;
  try {
    VaultFile file = co_await readActiveVaultFile();
    VaultKeys keys =
        co_await reachKeysWithPassword(file, password, memberKey, UnlockRoute::activeVault);
    co_await adoptOpenedVault(std::move(file), std::move(keys), true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    wipeKeys();
    failOpen(*this, failure, "Falsches Master-Passwort.", "Falsches Master-Passwort.",
             "Tresor konnte nicht geöffnet werden.");
  }
  setState(VaultState::unlocked);
  startAutoLockTimer();
  platform::spawn(cleanupPendingFirmKeys());
}

Task<void> VaultService::unlockWithPassword(SecretBytes password) {
  std::exception_ptr firstFailure;
  try {
    co_await openVault(password, userIdOf(currentVault_));
  } catch (...) {
    firstFailure = std::current_exception();
  }
  if (firstFailure) {
    if (registry_.size() < 2) std::rethrow_exception(firstFailure);
    ActiveVaultChoice before = activeVaultChoice();
    bool opened = false;
    std::vector<VaultMeta> candidates = registry_;
    for (const VaultMeta& meta : candidates) {
      if (before.currentVault && before.currentVault->id == meta.id) continue;
      makeCurrentVault(meta);
      try {
        co_await openVault(password, meta.userId);
        opened = true;
      } catch (...) {
        logger_.info("unlockWithPassword: another vault did not open either.");
      }
      if (opened) {
        rememberLastActiveVault(meta.id);
        break;
      }
    }
    if (!opened) {
      // A wrong password never leaves another vault chosen.
      restoreActiveVaultChoice(std::move(before));
      std::rethrow_exception(firstFailure);
    }
  }
  startBackgroundUnlock(backgroundUnlockWithPassword(std::move(password)));
}

Task<void> VaultService::unlockWithStoredKey(SecretBytes key,
                                             std::optional<std::string> memberKey) {
  std::exception_ptr failure;
  try {
    VaultFile file = co_await readActiveVaultFile();
    VaultKeys keys =
        reachKeysWithStoredKey(file, std::move(key), memberKey, UnlockRoute::activeVault);
    co_await adoptOpenedVault(std::move(file), std::move(keys), false);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    wipeKeys();
    failOpen(*this, failure,
             "Gespeicherter Schlüssel ist ungültig. Bitte Master-Passwort eingeben.",
             kStoredKeyInvalid, "Entsperrung fehlgeschlagen.");
  }
  setState(VaultState::unlocked);
  startAutoLockTimer();
}

Task<bool> VaultService::tryUnlockWithStoredKey(SecretBytes key,
                                                std::optional<std::string> memberKey) {
  try {
    co_await unlockWithStoredKey(std::move(key), std::move(memberKey));
  } catch (...) {
    co_return false;
  }
  co_return true;
}

Task<void> VaultService::unlockWithStoredKeys(std::map<std::string, SecretBytes> keys) {
  bool opened = false;
  if (currentVault_ && currentVault_->isFirmVault && secureStorage_ != nullptr) {
    std::optional<SecretBytes> firmKey;
    try {
      firmKey = co_await readFirmVaultKey(*secureStorage_, currentVault_->id);
    } catch (...) {
      logger_.warning("unlockWithStoredKeys: firm key unreadable.");
    }
    if (firmKey) opened = co_await tryUnlockWithStoredKey(std::move(*firmKey), std::nullopt);
  }
  if (!opened && currentVault_) {
    auto current = keys.find(currentVault_->id);
    if (current != keys.end()) {
      opened = co_await tryUnlockWithStoredKey(current->second.copy(), currentVault_->userId);
    }
  }
  if (!opened) {
    ActiveVaultChoice before = activeVaultChoice();
    for (const auto& [vaultId, key] : keys) {
      // The vault that was active at the start, not the one tried last.
      if (before.currentVault && before.currentVault->id == vaultId) continue;
      const VaultMeta* record = registryRecord(vaultId);
      if (record == nullptr) continue;
      VaultMeta meta = *record;
      makeCurrentVault(meta);
      opened = co_await tryUnlockWithStoredKey(key.copy(), meta.userId);
      if (opened) {
        rememberLastActiveVault(vaultId);
        break;
      }
    }
    if (!opened) restoreActiveVaultChoice(std::move(before));
  }
  if (!opened) throw VaultServiceException(kStoredKeyInvalid);
  std::string openedVaultId = currentVault_ ? currentVault_->id : std::string();
  startBackgroundUnlock(backgroundUnlockWithStoredKeys(std::move(keys), std::move(openedVaultId)));
}

Task<void> VaultService::cleanupPendingFirmKeys() {
  if (secureStorage_ == nullptr) co_return;
  co_await core::cleanupPendingFirmKeys(*secureStorage_, preferences_);
}

}  // namespace brimlode::core
