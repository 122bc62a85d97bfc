/*
 * Runs the active vault's state machine and the effects tied to it: listeners, autofill,
 * clipboard, auto-lock and the V2 migration. State changes go through setState() or setError(),
 * which notify; on unlocking, setState() also feeds autofill. Locking drops the secrets first and
 * announces the new state last. The active vault may also sit among the open sessions, so the
 * queries over all vaults have to allow for the same id in both places. Work nobody waits for is
 * spawned with its failure logged.
 */
#include "core/service/vault_service.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "core/records/exceptions.h"
#include "core/records/json_writer.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/uuid.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kLastActiveVaultKey[] = "brimlode_last_active_vault_id";
constexpr int64_t kAutoLockMinutesWithoutData = 5;
constexpr char kAutofillClearFailed[] =
    "AutofillService.clearAutofillData failed — autofill cache may not be cleared: ";
constexpr char kAutofillUpdateFailed[] = "Autofill: the entries were not handed over: ";

// The arguments are taken by value because the spawned coroutine outlives the call that started
// it.
Task<void> logFailure(Task<void> task, platform::Logger logger, std::string diagnostic) {
  try {
    co_await task;
  } catch (...) {
    logger.warning(diagnostic + platform::describeException(std::current_exception()));
  }
}

}  // namespace

// The references are kept, not copied, so clipboard, autofill, timers and preferences must outlive
// the service. The device id is made anew for each service object.
VaultService::VaultService(VaultServiceDependencies dependencies)
    : clipboard_(dependencies.clipboard),
      autofill_(dependencies.autofill),
      timers_(dependencies.timers),
      preferences_(dependencies.preferences),
      newKdfConfig_(std::move(dependencies.newKdfConfig)),
      secureStorage_(dependencies.secureStorage),
      deviceId_(platform::newUuidV4()) {}

platform::Subscription VaultService::addListener(std::function<void()> listener) {
  return listeners_.add(std::move(listener));
}

void VaultService::notifyListeners() { listeners_.notify(); }

void VaultService::setState(VaultState state) {
  state_ = state;
  // An error message lasts until the next state change through here.
  errorMessage_.reset();
  notifyListeners();
  // Tested after the listeners ran: one that locked the vault has emptied the data, and nothing is
  // pushed.
  if (state == VaultState::unlocked && active_.vaultData) pushEntriesToAutofill();
}

void VaultService::setError(std::string message) {
  state_ = VaultState::error;
  errorMessage_ = std::move(message);
  notifyListeners();
}

void VaultService::notifyDataChanged() {
  ++revision_;
  notifyListeners();
}

void VaultService::spawnLoggingFailure(Task<void> task, std::string diagnostic) {
  platform::spawn(logFailure(std::move(task), logger_, std::move(diagnostic)));
}

void VaultService::pushEntriesToAutofill() {
  std::vector<VaultEntry> entries;
  if (autofillCopy_) {
    // The worker's copy is moved out and used once, so a later push cannot hand over outdated
    // entries; without it the entries are copied here.
    entries = std::move(*autofillCopy_);
    autofillCopy_.reset();
  } else if (active_.vaultData) {
    entries = active_.vaultData->entries;
  }
  logger_.info("Autofill: pushing " + std::to_string(entries.size()) +
               " entries to native service");
  // Autofill is a convenience: its failures never reach the vault's own operations.
  spawnLoggingFailure(autofill_.updateEntries(std::move(entries)), kAutofillUpdateFailed);
}

Task<void> VaultService::initialize() {
  registry_ = co_await loadVaultRegistry();
  if (!registry_.empty() && !active_.meta) {
    try {
      // The remembered vault is tried before selectInitialVault(), which chooses only when no
      // record is set. With A and B registered and B the default, a remembered A wins; an unknown
      // id leads to B.
      std::optional<std::string> lastActive = preferences_.getString(kLastActiveVaultKey);
      if (const VaultMeta* meta = lastActive ? registryRecord(*lastActive) : nullptr) {
        active_.meta = *meta;
      }
    } catch (...) {
      // An unreadable preference only loses the memory of the last vault.
    }
  }
  co_await selectInitialVault();
}

std::string VaultService::pathOfCurrentVault() const {
  // The qualifier is needed: the member function of the same name hides the free one and returns a
  // string instead of a path.
  return (active_.meta ? vaultFilePath(active_.meta->id) : core::defaultVaultFilePath()).string();
}

// The pointer leads into registry_ and holds only until the registry changes, so whoever keeps the
// record must copy it.
const VaultMeta* VaultService::registryRecord(std::string_view vaultId) const {
  auto record = std::find_if(registry_.begin(), registry_.end(),
                             [&](const VaultMeta& meta) { return meta.id == vaultId; });
  return record == registry_.end() ? nullptr : &*record;
}

Task<bool> VaultService::selectInitialVault() {
  bool exists = false;
  try {
    if (!registry_.empty() && !active_.meta) {
      auto chosen = std::find_if(registry_.begin(), registry_.end(),
                                 [](const VaultMeta& meta) { return meta.isDefault; });
      // Without a default record the first one is taken.
      active_.meta = chosen == registry_.end() ? registry_.front() : *chosen;
    }
    active_.path = pathOfCurrentVault();
    exists = vaultFileExists(*active_.path);
  } catch (...) {
    // A failure to work out the path or look for the file counts as no vault, so start-up goes on.
    setState(VaultState::uninitialized);
    co_return false;
  }
  setState(exists ? VaultState::locked : VaultState::uninitialized);
  co_return exists;
}

void VaultService::activateSession(UnlockedVaultSession session) {
  // The data must be in place before the state changes: setState() pushes its entries, and the
  // timer reads its auto-lock setting.
  active_.open(std::move(session));
  setState(VaultState::unlocked);
  startAutoLockTimer();
}

void VaultService::clearClipboardInBackground(std::string_view failureDiagnostic) {
  spawnLoggingFailure(clipboard_.clear(), std::string(failureDiagnostic));
}

void VaultService::lock() {
  ++lockGeneration_;
  autofillCopy_.reset();
  if (active_.meta) {
    // The active vault's session goes too; otherwise isVaultUnlocked() would still report the
    // vault as open and its keys would stay in memory.
    if (auto session = unlockedSessions_.take(active_.meta->id)) session->keys.wipe();
  }
  active_.close();
  autoLockTimer_.cancel();
  // clearEntries() may throw before it gives a task, which the logging coroutine cannot catch.
  // Caught here, it does not keep the clipboard and the state change from following.
  try {
    spawnLoggingFailure(autofill_.clearEntries(), kAutofillClearFailed);
  } catch (...) {
    logger_.warning(kAutofillClearFailed + platform::describeException(std::current_exception()));
  }
  clearClipboardInBackground(
      "SecureClipboard.dispose failed during lock — clipboard may not be cleared: ");
  // close() keeps the path, so a vault that was chosen ends as locked and can be opened again.
  setState(active_.path ? VaultState::locked : VaultState::uninitialized);
}

void VaultService::lockAll() {
  backgroundUnlockCancelled_ = true;
  unlockedSessions_.wipeAndClear();
  // Comes last, so that listeners hear of the lock when the other sessions are already gone.
  lock();
}

void VaultService::startAutoLockTimer() {
  // The old timer is cancelled before the early return below, so changing the setting to 0 also
  // stops a timer already running.
  autoLockTimer_.cancel();
  int64_t minutes =
      active_.vaultData ? active_.vaultData->settings.autoLockMinutes : kAutoLockMinutesWithoutData;
  if (minutes <= 0) return;
  autoLockTimer_ = timers_.startOneShot(std::chrono::minutes(minutes), [this] {
    // The timer locks all open vaults, not just the active one.
    if (state_ == VaultState::unlocked) lockAll();
  });
}

void VaultService::restartAutoLockTimer() {
  if (state_ == VaultState::unlocked) startAutoLockTimer();
}

void VaultService::lockOnAppBackground(AppLifecycleState state) {
  if (state != AppLifecycleState::hidden && state != AppLifecycleState::paused) return;
  if (isUnlocked()) {
    lockAll();  // which empties the clipboard too
  } else {
    clearClipboardInBackground("SecureClipboard.clear failed on leaving the foreground: ");
  }
}

platform::Subscription VaultService::watchAppLifecycle(AppLifecycle& lifecycle) {
  return lifecycle.onStateChanged([this](AppLifecycleState state) { lockOnAppBackground(state); });
}

bool VaultService::isUnlocked() const {
  // Both parts are required; callers rely on this check before they dereference the active data.
  return state_ == VaultState::unlocked && active_.vaultData.has_value();
}

void VaultService::ensureUnlocked() const {
  if (!isUnlocked()) throw VaultServiceException("Tresor ist gesperrt.");
}

bool VaultService::isVaultUnlocked(std::string_view vaultId) const {
  if (unlockedSessions_.contains(vaultId)) return true;
  return active_.is(vaultId) && isUnlocked();
}

int64_t VaultService::countLockedVaults() const {
  int64_t locked = 0;
  for (const VaultMeta& meta : registry_) {
    if (!isVaultUnlocked(meta.id)) ++locked;
  }
  return locked;
}

std::optional<VaultMeta> VaultService::firstVault() const {
  if (registry_.empty()) return std::nullopt;
  return registry_.front();
}

const SecretBytes* VaultService::passwordKey() const {
  return active_.keys ? &active_.keys->passwordKey : nullptr;
}

const SecretBytes* VaultService::vaultKey() const {
  // Null both while no keys are held and when the keys held include no separate vault key.
  return active_.keys && active_.keys->vaultKey ? &*active_.keys->vaultKey : nullptr;
}

const VaultKdfConfig* VaultService::kdfInUse() const {
  return active_.keys && active_.keys->kdf ? &*active_.keys->kdf : nullptr;
}

std::optional<SecretBytes> VaultService::passwordKeyCopy() const {
  if (!active_.keys) return std::nullopt;
  return active_.keys->passwordKey.copy();
}

std::map<std::string, SecretBytes> VaultService::unlockedPasswordKeys() const {
  std::map<std::string, SecretBytes> keys;
  if (active_.meta && active_.keys && isUnlocked()) {
    keys.emplace(active_.meta->id, active_.keys->passwordKey.copy());
  }
  for (const auto& [vaultId, session] : unlockedSessions_) {
    // A session with the active vault's id replaces the key entered above, so the map holds one
    // key per vault.
    keys.insert_or_assign(vaultId, session.keys.passwordKey.copy());
  }
  return keys;
}

std::vector<OtherUnlockedVaultFile> VaultService::otherUnlockedVaultFiles() const {
  std::vector<OtherUnlockedVaultFile> files;
  for (const auto& [vaultId, session] : unlockedSessions_) {
    if (active_.is(vaultId)) continue;
    const VaultMeta* record = registryRecord(vaultId);
    // A session without a registry record is still listed, with an empty record; its id tells
    // which vault it is.
    std::optional<VaultMeta> meta = record ? std::optional(*record) : std::nullopt;
    files.push_back(
        {std::move(meta), session.vaultFile.toJsonText(), session.vaultFile.sync, vaultId});
  }
  return files;
}

std::string VaultService::exportVaultFileJson() const {
  if (!active_.vaultFile) {
    throw VaultServiceException(
        "Tresor ist gesperrt. Bitte entsperren Sie den Tresor vor dem Export.");
  }
  return active_.vaultFile->toJsonText();
}

bool VaultService::isRecoveryEnabled() const {
  return active_.vaultFile && active_.vaultFile->hasCompleteRecovery();
}

std::string VaultService::defaultVaultFilePath() const {
  return core::defaultVaultFilePath().string();
}

std::optional<VaultEntry> VaultService::findEntryById(std::string_view id) const {
  if (!active_.vaultData) return std::nullopt;
  for (const VaultEntry& entry : active_.vaultData->entries) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

std::vector<CrossVaultEntryRow> VaultService::entriesOfUnlockedVaults() const {
  std::vector<CrossVaultEntryRow> rows;
  std::set<std::string> listed;
  if (const std::optional<VaultMeta>& current = active_.meta; current && isUnlocked()) {
    for (const VaultEntry& entry : active_.vaultData->entries) {
      rows.push_back({entry, current->id, current->name, current->isFirmVault});
    }
    listed.insert(current->id);
  }
  for (const auto& [vaultId, session] : unlockedSessions_) {
    // Skips the active vault's own session. With A active and sessions A and B, the rows are A's
    // from the active data, then B's.
    if (!listed.insert(vaultId).second) continue;
    const VaultMeta* record = registryRecord(vaultId);
    // Without a registry record the id stands in for the name.
    std::string name = record ? record->name : vaultId;
    bool isFirmVault = record && record->isFirmVault;
    for (const VaultEntry& entry : session.vaultData.entries) {
      rows.push_back({entry, vaultId, name, isFirmVault});
    }
  }
  return rows;
}

void VaultService::setBreachCounts(BreachCounts counts) {
  breachCounts_ = std::move(counts);
  notifyListeners();
}

Task<SyncResult> VaultService::syncNow() {
  // The lock is checked first, so a locked vault without a sync service reports the lock.
  if (!isUnlocked()) throw VaultServiceException("Tresor ist gesperrt.");
  if (sync_ == nullptr) throw VaultServiceException("Kein Sync-Service konfiguriert.");
  co_return co_await sync_->syncNow();
}

void VaultService::startV2Migration(V2Migration migration) {
  if (v2MigrationRunning_ || state_ != VaultState::unlocked || !active_.vaultData) return;
  if (!active_.keys) return;
  // Set before the spawn, so a second call while the first still waits in the change queue returns
  // at once.
  v2MigrationRunning_ = true;
  v2MigrationProgress_ = 0.0;
  notifyListeners();
  platform::spawn(runV2Migration(std::move(migration)));
}

Task<void> VaultService::runV2Migration(V2Migration migration) {
  // Id, key and content in one step of the change queue, so that they are of one vault and no
  // switch or save can come between them.
  auto take = [this]() -> Task<std::optional<V2MigrationSnapshot>> {
    // Checked again because a change queued earlier, or a lock during the wait, may have closed
    // the vault since the start.
    if (!isUnlocked() || !active_.keys) co_return std::nullopt;
    co_return V2MigrationSnapshot{
        .vaultId = active_.meta ? active_.meta->id : "default",
        .key = active_.keys->payloadKey().copy(),
        .entries = active_.vaultData->entries,
        .settingsJson = jsonTextOf(active_.vaultData->settings),
    };
  };
  std::optional<V2MigrationSnapshot> snapshot;
  try {
    Task<std::optional<V2MigrationSnapshot>> taking = changeQueue_.run(std::move(take));
    snapshot = co_await taking;
  } catch (...) {
    logger_.warning("V2 migration could not read the vault");
  }
  // Reached after a failed read as well as after a lock; either way the running flag must be
  // cleared, or no later migration could start.
  if (!snapshot) {
    finishV2Migration();
    co_return;
  }
  Task<void> run = migration(std::move(*snapshot));
  // Frees what the callable captured while the task may still run for long.
  migration = nullptr;
  try {
    co_await run;
  } catch (...) {
    logger_.warning("V2 migration ended with a failure");
    // A migration that reported its end before it failed has cleared the flag already, and
    // listeners are not told twice. One that returns normally must have called finishV2Migration()
    // itself.
    if (v2MigrationRunning_) finishV2Migration();
  }
}

void VaultService::setV2MigrationProgress(double progress) {
  v2MigrationProgress_ = progress;
  notifyListeners();
}

void VaultService::finishV2Migration() {
  v2MigrationRunning_ = false;
  v2MigrationProgress_ = 0.0;
  notifyListeners();
}

}  // namespace brimlode::core
