#include "core/service/vault_service.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "core/records/exceptions.h"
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

// Runs a clean-up that nobody waits for and writes its failure as a diagnostic.
Task<void> runLoggingFailure(Task<void> cleanup, platform::Logger logger, std::string diagnostic) {
  try {
    co_await cleanup;
  } catch (...) {
    logger.warning(diagnostic + platform::describeException(std::current_exception()));
  }
}

}  // namespace

VaultService::VaultService(VaultServiceDependencies dependencies)
    : clipboard_(dependencies.clipboard),
      autofill_(dependencies.autofill),
      timers_(dependencies.timers),
      preferences_(dependencies.preferences),
      newKdfConfig_(std::move(dependencies.newKdfConfig)),
      deviceId_(platform::newUuidV4()),
      secureStorage_(dependencies.secureStorage) {}

platform::Subscription VaultService::addListener(std::function<void()> listener) {
  return listeners_.add(std::move(listener));
}

void VaultService::notifyListeners() { listeners_.notify(); }

void VaultService::setState(VaultState state) {
  state_ = state;
  errorMessage_.reset();
  notifyListeners();
  if (state == VaultState::unlocked && vaultData_) pushEntriesToAutofill();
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

void VaultService::pushEntriesToAutofill() {
  std::vector<VaultEntry> entries = vaultData_ ? vaultData_->entries : std::vector<VaultEntry>{};
  logger_.info("Autofill: pushing " + std::to_string(entries.size()) +
               " entries to native service");
  // Autofill is a convenience: its failures never reach the vault's own operations.
  platform::spawn([](AutofillSink& autofill, std::vector<VaultEntry> list) -> Task<void> {
    try {
      co_await autofill.updateEntries(std::move(list));
    } catch (...) {
    }
  }(autofill_, std::move(entries)));
}

Task<void> VaultService::initialize() {
  registry_ = co_await loadVaultRegistry();
  if (!registry_.empty() && !currentVault_) {
    try {
      std::optional<std::string> lastActive = preferences_.getString(kLastActiveVaultKey);
      if (const VaultMeta* meta = lastActive ? registryRecord(*lastActive) : nullptr) {
        currentVault_ = *meta;
      }
    } catch (...) {
      // An unreadable preference only loses the memory of the last vault.
    }
  }
  co_await selectInitialVault();
}

std::string VaultService::pathOfCurrentVault() const {
  return (currentVault_ ? vaultFilePath(currentVault_->id) : core::defaultVaultFilePath()).string();
}

const VaultMeta* VaultService::registryRecord(std::string_view vaultId) const {
  auto record = std::find_if(registry_.begin(), registry_.end(),
                             [&](const VaultMeta& meta) { return meta.id == vaultId; });
  return record == registry_.end() ? nullptr : &*record;
}

Task<bool> VaultService::selectInitialVault() {
  bool exists = false;
  try {
    if (!registry_.empty() && !currentVault_) {
      auto chosen = std::find_if(registry_.begin(), registry_.end(),
                                 [](const VaultMeta& meta) { return meta.isDefault; });
      currentVault_ = chosen == registry_.end() ? registry_.front() : *chosen;
    }
    activeVaultPath_ = pathOfCurrentVault();
    exists = vaultFileExists(*activeVaultPath_);
  } catch (...) {
    setState(VaultState::uninitialized);
    co_return false;
  }
  setState(exists ? VaultState::locked : VaultState::uninitialized);
  co_return exists;
}

void VaultService::activateSession(UnlockedVaultSession session) {
  vaultData_ = std::move(session.vaultData);
  activeVaultFile_.emplace(std::move(session.vaultFile));
  passwordKey_ = std::move(session.passwordKey);
  vaultKey_ = std::move(session.vaultKey);
  kdfInUse_ = std::move(session.kdf);
  activeVaultPath_ = std::move(session.path);
  setState(VaultState::unlocked);
  startAutoLockTimer();
}

void VaultService::wipeKeys() {
  passwordKey_.reset();  // SecretBytes zero-fills before it lets go of its bytes
  vaultKey_.reset();
  kdfInUse_.reset();
}

void VaultService::clearClipboardInBackground(std::string_view failureDiagnostic) {
  platform::spawn(runLoggingFailure(clipboard_.clear(), logger_, std::string(failureDiagnostic)));
}

void VaultService::lock() {
  if (currentVault_) {
    if (auto session = unlockedSessions_.take(currentVault_->id)) session->wipeKeys();
  }
  vaultData_.reset();
  activeVaultFile_.reset();
  wipeKeys();
  autoLockTimer_.cancel();
  try {
    platform::spawn(runLoggingFailure(autofill_.clearEntries(), logger_, kAutofillClearFailed));
  } catch (...) {
    logger_.warning(kAutofillClearFailed + platform::describeException(std::current_exception()));
  }
  clearClipboardInBackground(
      "SecureClipboard.dispose failed during lock — clipboard may not be cleared: ");
  setState(activeVaultPath_ ? VaultState::locked : VaultState::uninitialized);
}

void VaultService::lockAll() {
  backgroundUnlockCancelled_ = true;
  unlockedSessions_.wipeAndClear();
  lock();
}

void VaultService::startAutoLockTimer() {
  autoLockTimer_.cancel();
  int64_t minutes = vaultData_ ? vaultData_->settings.autoLockMinutes : kAutoLockMinutesWithoutData;
  if (minutes <= 0) return;
  autoLockTimer_ = timers_.startOneShot(std::chrono::minutes(minutes), [this] {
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
  return state_ == VaultState::unlocked && vaultData_.has_value();
}

void VaultService::ensureUnlocked() const {
  if (!isUnlocked()) throw VaultServiceException("Tresor ist gesperrt.");
}

bool VaultService::isVaultUnlocked(std::string_view vaultId) const {
  if (unlockedSessions_.contains(vaultId)) return true;
  return currentVault_ && currentVault_->id == vaultId && isUnlocked();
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

std::optional<SecretBytes> VaultService::passwordKeyCopy() const {
  if (!passwordKey_) return std::nullopt;
  return passwordKey_->copy();
}

std::map<std::string, SecretBytes> VaultService::unlockedPasswordKeys() const {
  std::map<std::string, SecretBytes> keys;
  if (currentVault_ && passwordKey_ && isUnlocked()) {
    keys.emplace(currentVault_->id, passwordKey_->copy());
  }
  for (const auto& [vaultId, session] : unlockedSessions_) {
    keys.insert_or_assign(vaultId, session.passwordKey.copy());
  }
  return keys;
}

std::vector<OtherUnlockedVaultFile> VaultService::otherUnlockedVaultFiles() const {
  std::vector<OtherUnlockedVaultFile> files;
  for (const auto& [vaultId, session] : unlockedSessions_) {
    if (currentVault_ && currentVault_->id == vaultId) continue;
    const VaultMeta* record = registryRecord(vaultId);
    std::optional<VaultMeta> meta = record ? std::optional(*record) : std::nullopt;
    files.push_back(
        {std::move(meta), session.vaultFile.toJsonText(), session.vaultFile.sync, vaultId});
  }
  return files;
}

std::string VaultService::exportVaultFileJson() const {
  if (!activeVaultFile_) {
    throw VaultServiceException(
        "Tresor ist gesperrt. Bitte entsperren Sie den Tresor vor dem Export.");
  }
  return activeVaultFile_->toJsonText();
}

bool VaultService::isRecoveryEnabled() const {
  return activeVaultFile_ && activeVaultFile_->hasCompleteRecovery();
}

std::string VaultService::defaultVaultFilePath() const {
  return core::defaultVaultFilePath().string();
}

std::optional<VaultEntry> VaultService::findEntryById(std::string_view id) const {
  if (!vaultData_) return std::nullopt;
  for (const VaultEntry& entry : vaultData_->entries) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

std::vector<CrossVaultEntryRow> VaultService::entriesOfUnlockedVaults() const {
  std::vector<CrossVaultEntryRow> rows;
  std::set<std::string> listed;
  if (currentVault_ && isUnlocked()) {
    for (const VaultEntry& entry : vaultData_->entries) {
      rows.push_back({entry, currentVault_->id, currentVault_->name, currentVault_->isFirmVault});
    }
    listed.insert(currentVault_->id);
  }
  for (const auto& [vaultId, session] : unlockedSessions_) {
    if (!listed.insert(vaultId).second) continue;
    const VaultMeta* record = registryRecord(vaultId);
    std::string name = record ? record->name : vaultId;
    bool isFirmVault = record && record->isFirmVault;
    for (const VaultEntry& entry : session.vaultData.entries) {
      rows.push_back({entry, vaultId, name, isFirmVault});
    }
  }
  return rows;
}

void VaultService::setBreachCounts(std::map<std::string, int64_t> counts) {
  breachCounts_ = std::move(counts);
  notifyListeners();
}

Task<SyncResult> VaultService::syncNow() {
  if (!isUnlocked()) throw VaultServiceException("Tresor ist gesperrt.");
  if (sync_ == nullptr) throw VaultServiceException("Kein Sync-Service konfiguriert.");
  co_return co_await sync_->syncActiveVault();
}

void VaultService::startV2Migration(V2Migration migration) {
  if (v2MigrationRunning_ || state_ != VaultState::unlocked || !vaultData_) return;
  const std::optional<SecretBytes>& key = vaultKey_ ? vaultKey_ : passwordKey_;
  if (!key) return;
  v2MigrationRunning_ = true;
  v2MigrationProgress_ = 0.0;
  notifyListeners();
  platform::spawn(migration(currentVault_ ? currentVault_->id : "default", key->copy()));
}

void VaultService::finishV2Migration() {
  v2MigrationRunning_ = false;
  v2MigrationProgress_ = 0.0;
  notifyListeners();
}

}  // namespace brimlode::core
