#include "core/service/vault_service.h"

#include <exception>
#include <utility>

#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

const char* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

bool VaultService::backgroundUnlockStopped(uint64_t generation) const {
  return backgroundUnlockCancelled_ || generation != backgroundUnlockGeneration_;
}

void VaultService::startBackgroundUnlock(Task<void> run) {
  backgroundUnlockCancelled_ = false;
  platform::spawn(runBackgroundUnlockInTurn(++backgroundUnlockGeneration_, std::move(run)));
}

Task<void> VaultService::runBackgroundUnlockInTurn(uint64_t generation, Task<void> run) {
  // One background unlock at a time: a newer start waits for the older run, which stops at its
  // next check; a start overtaken meanwhile never runs, and its keys go with it.
  co_await waitForBackgroundUnlock();
  if (generation != backgroundUnlockGeneration_) co_return;
  auto action = [task = std::move(run)]() mutable { return std::move(task); };
  Task<void> flight = backgroundUnlock_.run(std::move(action));
  co_await flight;
}

Task<void> VaultService::waitForBackgroundUnlock() {
  while (backgroundUnlock_.inFlight()) {
    Task<void> join = backgroundUnlock_.run([]() -> Task<void> { co_return; });
    try {
      co_await join;
    } catch (...) {
      // The background unlock records its failures itself.
    }
  }
}

void VaultService::finishBackgroundUnlock(uint64_t generation) {
  if (backgroundUnlockStopped(generation)) return;
  logger_.info("Background unlock done. Cached=" + std::to_string(unlockedSessions_.size()) +
               ", errors=" + std::to_string(backgroundUnlockErrors_.size()) + ".");
  notifyDataChanged();
}

Task<UnlockedVaultSession> VaultService::openBesideActive(const VaultMeta& meta, VaultFile file,
                                                          ReachedKeys keys) {
  std::string path = vaultFilePath(meta.id).string();
  OpenedPayload opened = co_await openPayload(path, file, keys, false);
  VaultData data = std::move(opened.data);
  if (keys.foundMemberKey && !meta.userId) {
    spawnLoggingFailure(fillMissingUserId(meta.id, *keys.foundMemberKey),
                        "Registry update of a member key failed: ");
  }
  co_return UnlockedVaultSession{std::move(data), std::move(file), std::move(keys),
                                 std::move(path)};
}

Task<void> VaultService::backgroundUnlockVaults(uint64_t generation, BackgroundKeyReach reach,
                                                BackgroundUnlockPolicy policy) {
  platform::WeakLivenessToken alive = liveness_.weak();
  const bool verbose = policy.recordEveryFailure;
  std::vector<VaultMeta> vaults = registry_;
  if (verbose) {
    logger_.info("Background unlock: starting for " + std::to_string(vaults.size()) + " vaults");
  }
  for (const VaultMeta& meta : vaults) {
    if (!alive.alive() || backgroundUnlockStopped(generation)) co_return;
    if (active_.is(meta.id) || unlockedSessions_.contains(meta.id) ||
        policy.skipped.contains(meta.id)) {
      continue;
    }
    if (verbose) {
      logger_.info(std::string("Background unlock: trying vault (isFirm=") +
                   flag(meta.isFirmVault) + " isShared=" + flag(meta.isShared) + ")");
    }
    std::optional<UnlockedVaultSession> session;
    try {
      std::string path = vaultFilePath(meta.id).string();
      std::optional<VaultFile> file = co_await readVaultFile(path);
      if (!file && !verbose) continue;
      if (!file) throw BackgroundUnlockError("Vault-Datei nicht gefunden: " + path);
      if (verbose) {
        logger_.info("Background unlock: vault file loaded (v" + std::to_string(file->version) +
                     " shared=" + flag(file->isShared) + " hasKdf=" + flag(file->kdf.has_value()) +
                     ").");
      }
      ReachedKeys keys = co_await reach(meta, *file);
      UnlockedVaultSession opened =
          co_await openBesideActive(meta, std::move(*file), std::move(keys));
      session.emplace(std::move(opened));
    } catch (const BackgroundUnlockError& error) {
      if (alive.alive()) backgroundUnlockErrors_[meta.id] = error.message();
    } catch (const std::exception& error) {
      // A stored key that no longer fits only leaves its vault locked.
      if (verbose && alive.alive())
        backgroundUnlockErrors_[meta.id] = platform::errorTextForm(error);
    }
    if (!alive.alive() || backgroundUnlockStopped(generation)) co_return;
    if (session) {
      unlockedSessions_.put(meta.id, std::move(*session));
      backgroundUnlockErrors_.erase(meta.id);
    }
  }
  finishBackgroundUnlock(generation);
}

Task<void> VaultService::backgroundUnlockWithPassword(SecretBytes password) {
  auto reach = [&password](const VaultMeta& meta, const VaultFile& file) {
    return reachKeysWithPassword(file, password, meta.userId, UnlockRoute::background);
  };
  Task<void> run = backgroundUnlockVaults(backgroundUnlockGeneration_, reach,
                                          {.recordEveryFailure = true, .skipped = {}});
  co_await run;
}

Task<void> VaultService::backgroundUnlockWithStoredKeys(std::map<std::string, SecretBytes> keys,
                                                        std::string openedVaultId) {
  BackgroundUnlockPolicy policy{.recordEveryFailure = false, .skipped = {openedVaultId}};
  for (const VaultMeta& meta : registry_) {
    if (!keys.contains(meta.id)) policy.skipped.insert(meta.id);
  }
  auto reach = [&keys](const VaultMeta& meta, const VaultFile& file) -> Task<ReachedKeys> {
    co_return reachKeysWithStoredKey(file, keys.at(meta.id).copy(), meta.userId,
                                     UnlockRoute::background);
  };
  Task<void> run = backgroundUnlockVaults(backgroundUnlockGeneration_, reach, std::move(policy));
  co_await run;
}

}  // namespace brimlode::core
