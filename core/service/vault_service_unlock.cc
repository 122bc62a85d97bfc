/*
 * Opens vaults: reads the active vault's file, reaches its keys by password or stored key,
 * decrypts it and takes the result into active_. The unlock methods wrap their credential in a
 * KeyReach for openActiveVault, which passes file and keys on to adoptOpenedVault. If the chosen
 * vault does not open, unlockWithPassword and unlockWithStoredKeys try others and restore the
 * earlier choice when none does. lockGeneration_ is sampled at the start and compared after waits,
 * so that a lock in between ends the attempt.
 */
#include "core/service/vault_service.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/records/exceptions.h"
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

// Folds two cases into one nullopt: no vault, and a vault without a user id.
std::optional<std::string> userIdOf(const std::optional<VaultMeta>& meta) {
  return meta ? meta->userId : std::nullopt;
}

}  // namespace

// Taken before other vaults are tried, so that restoreActiveVaultChoice can undo what
// makeCurrentVault and the failed opens change. Keys and data are not part of it, as a failed open
// clears them.
VaultService::ActiveVaultChoice VaultService::activeVaultChoice() const {
  return {active_.meta, active_.path, active_.vaultFile, errorMessage_};
}

void VaultService::restoreActiveVaultChoice(ActiveVaultChoice choice) {
  active_.meta = std::move(choice.currentVault);
  active_.path = std::move(choice.activeVaultPath);
  active_.vaultFile = std::move(choice.activeVaultFile);
  if (choice.errorMessage) setError(std::move(*choice.errorMessage));
}

void VaultService::makeCurrentVault(const VaultMeta& meta) {
  // The path is derived from the id, so path and record name the same vault afterwards. Envelope,
  // keys and data are left as they are for the open that follows.
  active_.path = vaultFilePath(meta.id).string();
  active_.meta = meta;
}

void VaultService::rememberLastActiveVault(const std::string& vaultId) {
  try {
    preferences_.setString(kLastActiveVaultKey, vaultId);
  } catch (...) {
    // Only the choice at the next start is lost.
  }
}

Task<VaultFile> VaultService::readActiveVaultFile() {
  setState(VaultState::loading);
  if (!active_.path) active_.path = defaultVaultFilePath();
  std::optional<VaultFile> file = co_await readVaultFile(*active_.path);
  if (!file) throw VaultServiceException("Keine Tresor-Datei gefunden.");
  // active_ keeps its own copy of the envelope, even if the open fails later; the returned one may
  // still be replaced by the layout upgrade.
  active_.vaultFile.emplace(*file);
  co_return std::move(*file);
}

// Gives nullopt when the envelope needs no rewrite. The upgrade is returned only after the write
// has ended, so a failed write throws and the caller never adopts a vault key that the file does
// not hold.
Task<std::optional<WrappedKeyUpgrade>> VaultService::upgradeToWrappedVaultKey(
    const SecretBytes& passwordKey, std::string path, std::string_view payloadText,
    const VaultKdfConfig& kdf, const VaultFile& envelope) {
  if (!needsWrappedKeyUpgrade(envelope)) co_return std::nullopt;
  WrappedKeyUpgrade upgrade = buildWrappedKeyEnvelope(passwordKey, payloadText, kdf, deviceId_);
  co_await writeVaultFileQueued(std::move(path), upgrade.file);
  co_return std::move(upgrade);
}

// Changes the caller's file and keys in place: after a successful rewrite both take the wrapped
// layout, so what is adopted later matches the disk. Without a KDF configuration in the keys no
// rewrite is tried.
Task<OpenedPayload> VaultService::openPayload(std::string path, VaultFile& file, VaultKeys& keys,
                                              bool forActiveVault) {
  // The decrypt and the parse run on a worker; the legacy layout's text comes back for its rewrite.
  const bool upgrades = keys.kdf && needsWrappedKeyUpgrade(file);
  OpenedPayload opened = co_await openPayloadOffMainLoop(
      file, keys, {.keepText = upgrades, .copyEntries = forActiveVault});
  if (upgrades) {
    std::optional<WrappedKeyUpgrade> upgrade;
    try {
      upgrade = co_await upgradeToWrappedVaultKey(keys.passwordKey, path, opened.text->textView(),
                                                  *keys.kdf, file);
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
  // The decrypted text was needed only for the rewrite, so it is dropped before the payload is
  // handed on.
  opened.text.reset();
  co_return opened;
}

// Takes its arguments by value because adoptOpenedVault may spawn it and return first. A user id
// that is already set is not overwritten.
Task<void> VaultService::fillMissingUserId(std::string vaultId, std::string memberKey) {
  for (VaultMeta& meta : registry_) {
    if (meta.id != vaultId || meta.userId) continue;
    meta.userId = memberKey;
    if (active_.is(vaultId)) active_.meta->userId = memberKey;
    // The write gets a copy of its own, so it does not depend on registry_ staying unchanged while
    // it is awaited.
    VaultMeta updated = meta;
    co_await updateVaultRegistryEntry(std::move(updated));
    co_return;
  }
}

// Expects the generation sampled before a wait; a different value now means that a lock came in
// between.
void VaultService::ensureNotLockedSince(uint64_t lockGeneration) const {
  if (lockGeneration != lockGeneration_) throw VaultServiceException("Tresor ist gesperrt.");
}

Task<void> VaultService::adoptOpenedVault(VaultFile file, ReachedKeys keys,
                                          bool awaitRegistryUpdate, uint64_t lockGeneration) {
  // Copied because active_ may change while the payload is being opened.
  const std::string path = *active_.path;
  OpenedPayload opened = co_await openPayload(path, file, keys, true);
  ensureNotLockedSince(lockGeneration);
  if (keys.foundMemberKey && active_.meta && !active_.meta->userId) {
    Task<void> update = fillMissingUserId(active_.meta->id, *keys.foundMemberKey);
    // With the password route a failed registry write fails the open. The stored key route lets
    // the update run on and only logs its failure.
    if (awaitRegistryUpdate) {
      co_await update;
    } else {
      spawnLoggingFailure(std::move(update), "Registry update of a member key failed: ");
    }
  }
  // Checked again because the registry update may have waited. Nothing below suspends, so
  // envelope, keys, data and autofill copy are taken over as one set.
  ensureNotLockedSince(lockGeneration);
  active_.vaultFile = std::move(file);
  active_.keys = std::move(static_cast<VaultKeys&>(keys));
  active_.vaultData = std::move(opened.data);
  autofillCopy_ = std::move(opened.entriesCopy);
}

Task<void> VaultService::openActiveVault(KeyReach reach, bool awaitRegistryUpdate,
                                         OpenFailureTexts texts) {
  // Sampled before the first wait, so that a lock during the file read is noticed as well.
  const uint64_t lockGeneration = lockGeneration_;
  std::exception_ptr failure;
  try {
    VaultFile file = co_await readActiveVaultFile();
    ReachedKeys keys = co_await reach(file);
    ensureNotLockedSince(lockGeneration);
    co_await adoptOpenedVault(std::move(file), std::move(keys), awaitRegistryUpdate,
                              lockGeneration);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Nothing decrypted stays behind a failed open, neither the keys nor the data.
    active_.keys.reset();
    active_.vaultData.reset();
    // A key that does not fit (or a damaged file) is shown with the one message for it, every
    // other failure passes on as it is. A lock while the vault was opened wins: it stays locked.
    ensureNotLockedSince(lockGeneration);
    try {
      std::rethrow_exception(failure);
    } catch (const VaultCryptoException&) {
      setError(texts.cryptoState);
      throw VaultServiceException(texts.cryptoMessage);
    } catch (...) {
      setError(texts.otherState);
      throw;
    }
  }
  // Reached only after a complete open; the auto-lock timer therefore starts with data in place.
  setState(VaultState::unlocked);
  startAutoLockTimer();
}

Task<void> VaultService::openVault(const SecretBytes& password,
                                   std::optional<std::string> memberKey) {
  // The password is captured by reference, which holds because the open is awaited before this
  // coroutine ends. The caller must keep the password alive until then.
  KeyReach reach = [&password, memberKey](const VaultFile& file) {
    return reachKeysWithPassword(file, password, memberKey, UnlockRoute::activeVault);
  };
  Task<void> open = openActiveVault(std::move(reach), true,
                                    {"Falsches Master-Passwort.", "Falsches Master-Passwort.",
                                     "Tresor konnte nicht geöffnet werden."});
  co_await open;
  // Spawned rather than awaited, so the unlock does not wait for the cleanup, and started only
  // after a successful open.
  platform::spawn(cleanupPendingFirmKeys());
}

Task<void> VaultService::unlockWithPassword(SecretBytes password) {
  const uint64_t lockGeneration = lockGeneration_;
  std::exception_ptr firstFailure;
  try {
    co_await openVault(password, userIdOf(active_.meta));
  } catch (...) {
    // The tries below need co_await, which a catch block does not allow, so the failure is kept
    // and handled after it.
    firstFailure = std::current_exception();
  }
  if (firstFailure) {
    // After a lock no other vault is tried: the lock wins.
    if (registry_.size() < 2 || lockGeneration != lockGeneration_) {
      std::rethrow_exception(firstFailure);
    }
    ActiveVaultChoice before = activeVaultChoice();
    bool opened = false;
    // A copy, because registry_ can change while an open is awaited, for instance through
    // fillMissingUserId.
    std::vector<VaultMeta> candidates = registry_;
    for (const VaultMeta& meta : candidates) {
      // Compared with the saved choice, not with active_.meta, which makeCurrentVault replaces in
      // each round.
      if (before.currentVault && before.currentVault->id == meta.id) continue;
      makeCurrentVault(meta);
      try {
        co_await openVault(password, meta.userId);
        opened = true;
      } catch (...) {
        logger_.info("unlockWithPassword: another vault did not open either.");
      }
      if (lockGeneration != lockGeneration_) break;
      if (opened) {
        showCurrentVaultInSelection();
        rememberLastActiveVault(meta.id);
        break;
      }
    }
    if (!opened) {
      // A wrong password never leaves another vault chosen.
      restoreActiveVaultChoice(std::move(before));
      // The caller gets the failure of the vault chosen at the start, not that of the last one
      // tried.
      std::rethrow_exception(firstFailure);
    }
  }
  // The password can be moved only here, since every try above borrowed it by reference.
  startBackgroundUnlock(backgroundUnlockWithPassword(std::move(password)));
}

Task<void> VaultService::unlockWithStoredKey(SecretBytes key,
                                             std::optional<std::string> memberKey) {
  // Held through a shared pointer, so copying the reach does not copy the secret. The reach moves
  // the key out when called and so works only once, which is enough because openActiveVault calls
  // it once.
  auto sharedKey = std::make_shared<SecretBytes>(std::move(key));
  KeyReach reach = [sharedKey, memberKey](const VaultFile& file) -> Task<ReachedKeys> {
    co_return reachKeysWithStoredKey(file, std::move(*sharedKey), memberKey,
                                     UnlockRoute::activeVault);
  };
  Task<void> open =
      openActiveVault(std::move(reach), false,
                      {"Gespeicherter Schlüssel ist ungültig. Bitte Master-Passwort eingeben.",
                       kStoredKeyInvalid, "Entsperrung fehlgeschlagen."});
  co_await open;
}

Task<bool> VaultService::tryUnlockWithStoredKey(SecretBytes key,
                                                std::optional<std::string> memberKey,
                                                uint64_t lockGeneration) {
  // A lock may have come during an earlier wait of the caller, such as the read of the firm key;
  // in that case no key is tried.
  ensureNotLockedSince(lockGeneration);
  bool opened = true;
  try {
    co_await unlockWithStoredKey(std::move(key), std::move(memberKey));
  } catch (...) {
    opened = false;
  }
  // Only a lock ends the search; any other failure passes on to the next key.
  ensureNotLockedSince(lockGeneration);
  co_return opened;
}

// Tries the firm key from secure storage first, then the stored key of the active vault, then the
// other keys in the order of the map. Keys from the map are tried as copies, because the whole map
// goes on to the background unlock at the end.
Task<void> VaultService::unlockWithStoredKeys(std::map<std::string, SecretBytes> keys) {
  const uint64_t lockGeneration = lockGeneration_;
  bool opened = false;
  if (active_.meta && active_.meta->isFirmVault && secureStorage_ != nullptr) {
    std::optional<SecretBytes> firmKey;
    try {
      firmKey = co_await readFirmVaultKey(*secureStorage_, active_.meta->id);
    } catch (...) {
      // An unreadable firm key counts as a missing one, and the stored keys still get their turn.
      logger_.warning("unlockWithStoredKeys: firm key unreadable.");
    }
    if (firmKey) {
      opened = co_await tryUnlockWithStoredKey(std::move(*firmKey), std::nullopt, lockGeneration);
    }
  }
  if (!opened && active_.meta) {
    auto current = keys.find(active_.meta->id);
    if (current != keys.end()) {
      opened = co_await tryUnlockWithStoredKey(current->second.copy(), active_.meta->userId,
                                               lockGeneration);
    }
  }
  if (!opened) {
    ActiveVaultChoice before = activeVaultChoice();
    for (const auto& [vaultId, key] : keys) {
      // The vault that was active at the start, not the one tried last.
      if (before.currentVault && before.currentVault->id == vaultId) continue;
      const VaultMeta* record = registryRecord(vaultId);
      // A key whose vault has no registry record is skipped, as there is no VaultMeta to make
      // current.
      if (record == nullptr) continue;
      // Copied so that no pointer into the registry is held across the wait below.
      VaultMeta meta = *record;
      makeCurrentVault(meta);
      opened = co_await tryUnlockWithStoredKey(key.copy(), meta.userId, lockGeneration);
      if (opened) {
        showCurrentVaultInSelection();
        rememberLastActiveVault(vaultId);
        break;
      }
    }
    if (!opened) restoreActiveVaultChoice(std::move(before));
  }
  if (!opened) throw VaultServiceException(kStoredKeyInvalid);
  // The active record now names the vault that did open, which may differ from the one active at
  // the start.
  std::string openedVaultId = active_.meta ? active_.meta->id : std::string();
  startBackgroundUnlock(backgroundUnlockWithStoredKeys(std::move(keys), std::move(openedVaultId)));
}

Task<void> VaultService::cleanupPendingFirmKeys() {
  if (secureStorage_ == nullptr) co_return;
  // The qualifier is needed: inside the class the plain name finds this member and hides the free
  // function.
  co_await core::cleanupPendingFirmKeys(*secureStorage_, preferences_);
}

}  // namespace brimlode::core
