#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/legacy_vault_upgrade.h"
#include "core/envelope/new_wrapped_vault_key.h"
#include "core/envelope/vault_file.h"
#include "core/envelope/vault_keys.h"
#include "core/envelope/vault_sync_info.h"
#include "core/records/enumerations.h"
#include "core/records/vault_data.h"
#include "core/records/vault_meta.h"
#include "core/service/active_vault.h"
#include "core/service/app_lifecycle.h"
#include "core/service/autofill_sink.h"
#include "core/service/breach_count.h"
#include "core/service/cross_vault_entry_row.h"
#include "core/service/firm_vault_creator.h"
#include "core/service/secure_clipboard.h"
#include "core/service/sync_connection.h"
#include "core/service/unlocked_vault_session.h"
#include "core/service/v2_migration.h"
#include "core/storage/vault_file_batch.h"
#include "core/unlock/vault_key_paths.h"
#include "platform/async/fifo_queue.h"
#include "platform/async/single_flight.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/listeners.h"
#include "platform/logger.h"
#include "platform/preferences.h"
#include "platform/secret_bytes.h"
#include "platform/secure_storage.h"

namespace brimlode::core {

// What the vault service works with besides the vault files.
struct VaultServiceDependencies {
  SecureClipboard& clipboard;
  AutofillSink& autofill;
  platform::Timers& timers = platform::systemTimers();
  platform::Preferences& preferences = platform::Preferences::shared();
  // Argon2id parameters of a new vault.
  std::function<VaultKdfConfig()> newKdfConfig = &VaultKdfConfig::createDefault;
  // Opening and unlocking: where firm-vault keys are kept (none: no firm key is read or deleted).
  platform::SecureStorage* secureStorage = nullptr;
};

// One vault open besides the active one, as the sync service uploads it.
struct OtherUnlockedVaultFile {
  std::optional<VaultMeta> meta;
  std::string fileJson;
  VaultSyncInfo syncInfo;
  std::string vaultId;
};

class VaultServiceInternals;

// The one object through which every screen and service reads and changes vaults: the state of the
// active vault, its decrypted data and keys, the registry, the vaults open besides it, and the
// timers around them. Every change is announced to the listeners. Use from the main loop only;
// the service lives for the whole run.
//
// Reads are the const members. Vault content changes only through changeVault (or the settings
// and password operations, which go through the same save), so that what memory holds is what the
// file holds.
class VaultService {
 public:
  // Every key buffer it holds is wiped when the service ends.
  explicit VaultService(VaultServiceDependencies dependencies);
  VaultService(const VaultService&) = delete;
  VaultService& operator=(const VaultService&) = delete;

  // Listeners are called after every change of state or data.
  platform::Subscription addListener(std::function<void()> listener);

  // Start-up: the registry and the initial vault.
  platform::Task<void> initialize();

  // Locks the active vault; other open vaults stay open.
  void lock();
  // Stops the background unlock, wipes and drops every open vault, then locks the active one.
  void lockAll();
  // Pushes the auto-lock out by the full interval while a vault is unlocked (every pointer-down).
  void restartAutoLockTimer();
  // Reacts to the application's life-cycle: hidden and paused clear the clipboard and lock all;
  // inactive (the window only lost the focus) changes nothing.
  void lockOnAppBackground(AppLifecycleState state);
  platform::Subscription watchAppLifecycle(AppLifecycle& lifecycle);

  // The one command that changes the active vault's content. Changes run one at a time in the
  // order they were asked for; each is applied to the data, saved and announced. When the save
  // fails the data is put back as it was and the failure passes on; a failed change never blocks
  // the ones after it. VaultServiceException "Tresor ist gesperrt." while no vault is unlocked.
  platform::Task<void> changeVault(std::function<void(VaultData&)> change);
  // Whether a queued change is running or waiting.
  bool pendingMutation() const { return changeQueue_.isBusy(); }
  // Ends once every change queued so far has ended (saved or failed); the program awaits it
  // before it ends.
  platform::Task<void> changesSettled();

  // A change of the active vault's keys and envelope (a conversion to a shared vault, a key
  // rotation): `action` returns a task and runs in the change queue as one vault change, after
  // the one pending before it; gives the task's result and passes its failure on.
  template <class Action>
  auto runVaultChange(Action action) -> std::invoke_result_t<Action&> {
    return changeQueue_.run(std::move(action));
  }
  // After such a change has written the vault file at `path`: the open copies of that vault (the
  // active vault, its session among the open vaults) take the envelope the file now holds and
  // the vault key it is sealed under; the key they held before is wiped. A copy that was locked
  // meanwhile is left alone. With a record, it then replaces the registry's record of that id
  // (a failure passes on). Runs the after-change hook and notifies.
  platform::Task<void> adoptRekeyedVault(std::string path, VaultFile file,
                                         platform::SecretBytes vaultKey,
                                         std::optional<VaultMeta> record = std::nullopt);

  // After a shared vault was joined beside the service (its registry record made or updated):
  // the registry file becomes the vault list, the joined vault's key material (its id, the vault
  // key wrapped under the new password key, the IV, the tag and the KDF parameters as texts) is
  // kept in place of that of an earlier join, and the listeners are notified.
  platform::Task<void> adoptJoinedSharedVault(std::map<std::string, std::string> keyMaterial);
  // The same reload and notification after a later change of the joined record.
  platform::Task<void> adoptRegistryChange();
  // A vault made beside the service (a firm vault) stays open in the background with the
  // session's keys; while no vault is unlocked any more, its keys are wiped instead. The active
  // vault is kept among the open vaults beside it.
  void keepCreatedVaultOpen(std::string vaultId, UnlockedVaultSession session);
  const std::optional<std::map<std::string, std::string>>& pendingMemberKeyMaterial() const {
    return pendingMemberKeyMaterial_;
  }

  // Entries, generator history and categories (vault_service_entries.cc). Each takes the id of
  // the vault the caller means (currentVaultId() where it read the entry) and is one change of
  // changeVault; when that vault is no longer the current one once the change runs, it refuses
  // with "Tresor ist gesperrt." and changes nothing.
  // Appends the entry and gives it back; no check for an existing id.
  platform::Task<VaultEntry> addEntry(std::string vaultId, VaultEntry entry);
  // Puts the entry in place of the first one with its id; "Eintrag nicht gefunden: <id>" when
  // there is none.
  platform::Task<void> replaceEntry(std::string vaultId, VaultEntry entry);
  // Removes every entry with the id and, once the file holds that, records the deletion time in
  // the vault's pending-deletions preference.
  platform::Task<void> softDeleteEntry(std::string vaultId, std::string entryId);
  // Puts the item in front and keeps the newest 20; an item without password changes nothing.
  platform::Task<void> addGeneratorHistory(std::string vaultId, GeneratorHistoryItem item);
  // An empty history changes nothing.
  platform::Task<void> clearGeneratorHistory(std::string vaultId);
  // The vault's category list; entries keep the categories they carry.
  platform::Task<void> replaceCategories(std::string vaultId, std::vector<std::string> categories);

  // Queries.
  bool isUnlocked() const;
  // Throws VaultServiceException "Tresor ist gesperrt." unless unlocked.
  void ensureUnlocked() const;
  bool isVaultUnlocked(std::string_view vaultId) const;
  int64_t countLockedVaults() const;
  std::vector<VaultMeta> vaults() const { return registry_; }
  std::optional<VaultMeta> firstVault() const;
  // The current vault record's id, "default" while no record is current.
  std::string currentVaultId() const;
  std::optional<platform::SecretBytes> passwordKeyCopy() const;
  std::map<std::string, platform::SecretBytes> unlockedPasswordKeys() const;
  std::vector<OtherUnlockedVaultFile> otherUnlockedVaultFiles() const;
  std::string exportVaultFileJson() const;
  bool isRecoveryEnabled() const;
  std::string defaultVaultFilePath() const;
  // The first entry of the active vault with that id.
  std::optional<VaultEntry> findEntryById(std::string_view id) const;
  // The entries of the active vault, then those of every other open vault.
  std::vector<CrossVaultEntryRow> entriesOfUnlockedVaults() const;

  // The vaults whose entries the vault home lists. The selection lives only in memory and keeps
  // the order in which vaults were chosen; while nothing is chosen the current vault alone is
  // shown.
  std::vector<std::string> shownVaultIds() const;
  bool isVaultShown(std::string_view vaultId) const;
  // Shows or hides a vault's entries and notifies; the data revision stays. While a current vault
  // exists the selection never becomes empty: hiding the only shown vault keeps it shown.
  void setVaultShown(const std::string& vaultId, bool shown);
  // One row per entry of every shown vault that is open, vault by vault in the selection's order;
  // shown vaults that are locked give no rows.
  std::vector<CrossVaultEntryRow> entriesOfShownVaults() const;

  VaultState state() const { return state_; }
  const std::optional<VaultData>& vaultData() const { return active_.vaultData; }
  const std::optional<VaultFile>& activeVaultFile() const { return active_.vaultFile; }
  const std::optional<VaultKeys>& keys() const { return active_.keys; }
  const platform::SecretBytes* passwordKey() const;
  const platform::SecretBytes* vaultKey() const;
  const VaultKdfConfig* kdfInUse() const;
  const std::optional<std::string>& errorMessage() const { return errorMessage_; }
  const std::optional<std::string>& activeVaultPath() const { return active_.path; }
  const std::optional<VaultMeta>& currentVault() const { return active_.meta; }
  bool autoLockTimerRunning() const { return autoLockTimer_.isSet(); }
  const UnlockedVaultSessions& unlockedSessions() const { return unlockedSessions_; }
  const std::map<std::string, std::string>& backgroundUnlockErrors() const {
    return backgroundUnlockErrors_;
  }
  bool backgroundUnlockCancelled() const { return backgroundUnlockCancelled_; }
  int64_t revision() const { return revision_; }
  const std::string& deviceId() const { return deviceId_; }
  const std::vector<VaultMeta>& registry() const { return registry_; }

  // The breach counts of the last check, with the password stamps they were taken for; in memory
  // only, kept across locks. Replaced as a whole; notifies.
  void setBreachCounts(BreachCounts counts);
  const std::optional<BreachCounts>& breachCounts() const { return breachCounts_; }

  // The sync service, once start-up has connected it (nullptr disconnects).
  void connectSyncService(SyncConnection* sync) { sync_ = sync; }
  void setAfterChangeHook(std::function<void()> hook) { afterChangeHook_ = std::move(hook); }
  // A manual sync of the active vault through the connected sync service.
  platform::Task<SyncResult> syncNow();

  // A vault file text that a sync run pulled, taken as the vault's file and data in the change
  // queue (vault_service_pulled.cc): written atomically as it is, the previous file kept as
  // ".backup". Only while that vault is still the one synced and its file still carries the
  // checksum the run compared; otherwise nothing changes and the result is false. A text that
  // does not open under the vault's key fails and changes nothing.
  platform::Task<bool> applyPulledVault(std::string vaultId, std::string comparedChecksum,
                                        std::string fileText);
  // The same for a vault open besides the active one; false when it is not open.
  platform::Task<bool> applyPulledVaultToSession(std::string vaultId, std::string comparedChecksum,
                                                 std::string fileText);
  // Removes a vault whose access was withdrawn: its open copy (keys wiped), its firm key, its
  // files and registry record; when it is the active vault, the first other vault becomes active.
  platform::Task<void> removeRevokedVault(std::string vaultId);

  // The migration to the cloud's per-entry format: nothing while one runs or no vault is
  // unlocked; else the flag is set, the progress is 0, and the migration starts without waiting
  // with what the active vault holds once the changes queued before have ended (none left
  // unlocked then: it ends at once).
  void startV2Migration(V2Migration migration);
  void finishV2Migration();
  bool v2MigrationRunning() const { return v2MigrationRunning_; }
  double v2MigrationProgress() const { return v2MigrationProgress_; }
  // Sets the progress (0 to 1) and notifies.
  void setV2MigrationProgress(double progress);
  bool v2MigrationFlag() const { return v2MigrationFlag_; }
  void setV2MigrationFlag(bool flag) { v2MigrationFlag_ = flag; }

  // Makes the very first vault ("default.brimlode") and leaves it active and unlocked. Refuses
  // when a vault file already exists there.
  platform::Task<void> createVault(platform::SecretBytes masterPassword);

  // Vault management.
  // Adds a vault while one is unlocked. A personal vault gets a fresh vault key wrapped under the
  // active password key and KDF parameters and stays open in the background (the active vault
  // does not change); a firm vault is handed to `firmVaults`. When a personal vault cannot be
  // written, its registry record and files are removed again before the failure passes on.
  platform::Task<VaultMeta> addVault(std::string name, bool isFirmVault,
                                     FirmVaultCreator& firmVaults);
  platform::Task<void> renameVault(std::string vaultId, std::string name);
  // Refuses the active vault; wipes the keys of the vault's background session.
  platform::Task<void> deleteVault(std::string vaultId);
  // Makes the target the active vault: unlocked at once from its background session, else locked
  // (file present) or uninitialized. The replaced keys are wiped.
  platform::Task<void> switchVault(VaultMeta target);
  // Replaces the active vault's settings through the change queue and restarts the auto-lock
  // timer.
  platform::Task<void> updateSettings(VaultSettings settings);

  // Opening and unlocking.
  // Opens the active vault with the master password; when it does not open, the other vaults in
  // registry order, the first that opens becoming active. Then unlocks every other vault with the
  // same password in the background. When none opens, the active vault stays what it was.
  platform::Task<void> unlockWithPassword(platform::SecretBytes password);
  // Unlocks the active vault with a password key kept from an earlier unlock; the service owns
  // the key from now on.
  platform::Task<void> unlockWithStoredKey(platform::SecretBytes key,
                                           std::optional<std::string> memberKey = std::nullopt);
  // A firm vault's stored key first, then the active vault's key of the map, then any other
  // vault's; then the other vaults of the map in the background.
  platform::Task<void> unlockWithStoredKeys(std::map<std::string, platform::SecretBytes> keys);
  // Waits until the running background unlock (and one queued behind it) has ended.
  platform::Task<void> waitForBackgroundUnlock();

  // Recovery code and master password.
  // Checks the master password against the active vault, then gives every vault of the registry
  // that the password opens a recovery block for the words (new words when none are given).
  // Gives the words applied. Words that are no valid recovery code fail.
  platform::Task<platform::SecretBytes> enableRecoveryCode(
      platform::SecretBytes masterPassword,
      std::optional<platform::SecretBytes> words = std::nullopt);
  // New words in place of the old blocks; gives the new words.
  platform::Task<platform::SecretBytes> regenerateRecoveryCode(
      platform::SecretBytes masterPassword);
  // Removes the recovery block from every vault that the master password opens.
  platform::Task<void> disableRecoveryCode(platform::SecretBytes masterPassword);
  // Re-wraps the active vault's key under the new password. The service changes only after the
  // vault file was written; on any failure it holds what it held before.
  platform::Task<void> changeMasterPassword(platform::SecretBytes currentPassword,
                                            platform::SecretBytes newPassword);
  // Re-wraps every vault that the recovery code opens under the new password (one new KDF block
  // for all), then locks all vaults. Gives the number of vaults reset.
  platform::Task<int64_t> resetMasterPasswordWithRecoveryCode(platform::SecretBytes words,
                                                              platform::SecretBytes newPassword);

 private:
  // Tests reach the internal steps through it.
  friend class VaultServiceInternals;

  // State changes; each notifies once.
  void setState(VaultState state);
  void setError(std::string message);
  // Raises the data revision and notifies.
  void notifyDataChanged();
  void notifyListeners();
  // Chooses the current vault when none is set and whether its file exists (locked) or not
  // (uninitialized); the result tells whether the file exists.
  platform::Task<bool> selectInitialVault();
  // Makes an opened vault the active one, unlocked with the auto-lock timer running.
  void activateSession(UnlockedVaultSession session);
  void startAutoLockTimer();
  // Hands the active vault's entries to the autofill service without waiting.
  void pushEntriesToAutofill();
  void clearClipboardInBackground(std::string_view failureDiagnostic);
  // Runs a task nobody waits for; its failure becomes a diagnostic.
  void spawnLoggingFailure(platform::Task<void> task, std::string diagnostic);
  std::string pathOfCurrentVault() const;
  // The registry record with that id; nullptr when the registry holds none.
  const VaultMeta* registryRecord(std::string_view vaultId) const;
  // A vault that became current joins a selection that is not empty, so that the vault where new
  // entries go is always listed.
  void showCurrentVaultInSelection();
  // A deleted vault leaves the selection.
  void dropFromShownVaults(std::string_view vaultId);

  // Saving: encrypts the active vault's data into a new envelope in the layout of the previous
  // one and writes it atomically. Does not notify.
  platform::Task<void> saveVault();
  // Saves `data` as the active vault's content: sealed on a worker, written in the file's queue,
  // and only then taken into memory. A failed save changes nothing in memory.
  platform::Task<void> saveVaultData(VaultData data);
  // After a write: the vault saved takes the data and envelope its file now holds, as the active
  // vault or as an open one.
  void adoptSavedVault(const std::optional<std::string>& vaultId, const std::string& path,
                       VaultData data, VaultFile file, const std::optional<VaultFile>& sealedFrom);
  // Entries: refuses unless the vault meant is still the current one.
  void ensureCurrentVault(std::string_view vaultId) const;
  // Records the deletion time of the entry under the vault's pending-deletions preference.
  void recordPendingDeletion(const std::string& vaultId, const std::string& entryId,
                             int64_t deletedAt);

  // Takes the migration's snapshot in the change queue and runs it.
  platform::Task<void> runV2Migration(V2Migration migration);

  platform::Task<bool> adoptPulledActiveVault(std::string vaultId, std::string comparedChecksum,
                                              std::string fileText);

  // Applies one change of changeVault to a copy of the data and saves that.
  platform::Task<void> applyAndSave(std::function<void(VaultData&)> change);

  // Vault management.
  // Whether the vault is the active one: the current record's, or the one whose file is active.
  bool isActiveVault(const std::string& vaultId) const;
  // Keeps the active vault, when unlocked with a current record, among the open vaults (with
  // copies of its keys); it stays active as well.
  void stashActiveVault();
  // Reloads the registry; a missing current record is taken from the vault whose file is active.
  platform::Task<void> reloadRegistry();
  // A fresh vault key wrapped under the active password key and KDF parameters. Throws
  // VaultServiceException when no password key or no KDF parameters are active.
  NewWrappedVaultKey newWrappedVaultKey() const;

  // Opening and unlocking.
  // How the active vault's keys are reached from what the user gave.
  using KeyReach = std::function<platform::Task<ReachedKeys>(const VaultFile&)>;
  // What a failed open of the active vault reports.
  struct OpenFailureTexts {
    const char* cryptoState;  // error state when the key does not fit
    const char* cryptoMessage;
    const char* otherState;  // error state for every other failure, which passes on as it is
  };
  // Reads the active vault's file, reaches its keys and opens it; ends unlocked, or in the error
  // state with the failure thrown.
  platform::Task<void> openActiveVault(KeyReach reach, bool awaitRegistryUpdate,
                                       OpenFailureTexts texts);
  // Unlocks the active vault with the master password; with a member key, that slot of a shared
  // vault.
  platform::Task<void> openVault(const platform::SecretBytes& password,
                                 std::optional<std::string> memberKey = std::nullopt);
  // False when the key does not open the active vault; fails after a lock.
  platform::Task<bool> tryUnlockWithStoredKey(platform::SecretBytes key,
                                              std::optional<std::string> memberKey,
                                              uint64_t lockGeneration);
  struct ActiveVaultChoice {
    std::optional<VaultMeta> currentVault;
    std::optional<std::string> activeVaultPath;
    std::optional<VaultFile> activeVaultFile;
    std::optional<std::string> errorMessage;
  };
  ActiveVaultChoice activeVaultChoice() const;
  void restoreActiveVaultChoice(ActiveVaultChoice choice);
  void makeCurrentVault(const VaultMeta& meta);
  void rememberLastActiveVault(const std::string& vaultId);
  platform::Task<VaultFile> readActiveVaultFile();
  platform::Task<void> adoptOpenedVault(VaultFile file, ReachedKeys keys, bool awaitRegistryUpdate,
                                        uint64_t lockGeneration);
  // An open overtaken by a lock ends: VaultServiceException "Tresor ist gesperrt." when the active
  // vault was locked since `lockGeneration`.
  void ensureNotLockedSince(uint64_t lockGeneration) const;
  platform::Task<void> fillMissingUserId(std::string vaultId, std::string memberKey);
  // Rewrites a legacy file with a new vault key wrapped by the password key; none when the file
  // is not in the legacy layout. A failed write passes on.
  platform::Task<std::optional<WrappedKeyUpgrade>> upgradeToWrappedVaultKey(
      const platform::SecretBytes& passwordKey, std::string path, std::string_view payloadText,
      const VaultKdfConfig& kdf, const VaultFile& envelope);
  // Decrypts and decodes the payload; rewrites a legacy file, whose new envelope and vault key then
  // replace those given.
  // For the active vault the worker also makes the copy of the entries that autofill gets.
  platform::Task<OpenedPayload> openPayload(std::string path, VaultFile& file, VaultKeys& keys,
                                            bool forActiveVault);
  platform::Task<void> cleanupPendingFirmKeys();

  // The background unlock of the other vaults.
  // How one other vault's keys are reached from its registry record and file.
  using BackgroundKeyReach =
      std::function<platform::Task<ReachedKeys>(const VaultMeta&, const VaultFile&)>;
  struct BackgroundUnlockPolicy {
    // With the master password every vault left locked gets its reason recorded (a missing file
    // included); with stored keys only a rotated key is, and the rest stay locked quietly.
    bool recordEveryFailure;
    // Vaults not to try.
    std::set<std::string> skipped;
  };
  platform::Task<void> backgroundUnlockWithPassword(platform::SecretBytes password);
  platform::Task<void> backgroundUnlockWithStoredKeys(
      std::map<std::string, platform::SecretBytes> keys, std::string openedVaultId);
  // Opens every vault of the registry that is neither active nor open yet.
  platform::Task<void> backgroundUnlockVaults(uint64_t generation, BackgroundKeyReach reach,
                                              BackgroundUnlockPolicy policy);
  platform::Task<UnlockedVaultSession> openBesideActive(const VaultMeta& meta, VaultFile file,
                                                        ReachedKeys keys);
  void startBackgroundUnlock(platform::Task<void> run);
  platform::Task<void> runBackgroundUnlockInTurn(uint64_t generation, platform::Task<void> run);
  bool backgroundUnlockStopped(uint64_t generation) const;
  void finishBackgroundUnlock(uint64_t generation);

  // Recovery code and master password.
  // The recovery blocks for the words, built for every vault the password opens and written only
  // when all of them could be built.
  platform::Task<void> applyRecoveryCodeToAllVaults(platform::SecretBytes words,
                                                    platform::SecretBytes masterPassword);
  // Gives the open copies of each vault (the active envelope, a cached session) the recovery
  // fields of its changed envelope (or, to undo, of the one before), so that no later save writes
  // back another block than its file holds.
  void adoptRecoveryFields(const std::vector<VaultFileChange>& changes, bool changed);
  // Writes the recovery blocks of the changes; the open copies follow the files.
  platform::Task<void> writeRecoveryChanges(std::vector<VaultFileChange> changes);

  SecureClipboard& clipboard_;
  AutofillSink& autofill_;
  platform::Timers& timers_;
  platform::Preferences& preferences_;
  std::function<VaultKdfConfig()> newKdfConfig_;
  platform::SecureStorage* secureStorage_ = nullptr;
  SyncConnection* sync_ = nullptr;

  VaultState state_ = VaultState::uninitialized;
  ActiveVault active_;
  std::optional<std::string> errorMessage_;
  platform::TimerHandle autoLockTimer_;
  // The active vault's entries as copied by the worker that opened or sealed them, for the next
  // hand-over to autofill.
  std::optional<std::vector<VaultEntry>> autofillCopy_;
  // Raised by every lock: an open that was running then must not unlock afterwards.
  uint64_t lockGeneration_ = 0;
  UnlockedVaultSessions unlockedSessions_;
  std::map<std::string, std::string> backgroundUnlockErrors_;
  // The running background unlock of the other vaults; joining it waits for its end.
  platform::SingleFlight<void> backgroundUnlock_;
  bool backgroundUnlockCancelled_ = false;
  // Raised by every start of a background unlock: an older run stops at its next check.
  uint64_t backgroundUnlockGeneration_ = 0;
  // The shown-vault selection: unique ids in the order they were added.
  std::vector<std::string> shownVaultSelection_;
  // The change queue; its tail is the pending mutation.
  platform::FifoQueue changeQueue_;
  int64_t revision_ = 0;
  std::optional<BreachCounts> breachCounts_;
  bool v2MigrationRunning_ = false;
  double v2MigrationProgress_ = 0.0;
  bool v2MigrationFlag_ = false;
  std::string deviceId_;
  std::function<void()> afterChangeHook_;
  std::vector<VaultMeta> registry_;
  std::optional<std::map<std::string, std::string>> pendingMemberKeyMaterial_;

  platform::ListenerList<> listeners_;
  platform::Logger logger_{"VaultService"};
  platform::LivenessToken liveness_;
};

}  // namespace brimlode::core
