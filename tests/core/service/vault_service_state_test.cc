/*
 * Drives the vault service through its states: starting up, creating, locking, auto-locking,
 * querying, syncing and migrating. Public calls on service_ cause the transitions, while
 * internals() sets states or data directly, such as further open sessions or a one minute lock
 * interval. Coroutines run to their end through runUntilComplete or, where two must overlap, are
 * spawned while the main context is iterated until a flag turns true. Several tests replace
 * service_ with a new instance; the listener counting notifications stays bound to the first one,
 * so tests checking that count keep the original service.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <coroutine>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/async/spawn.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/support/file_text.h"

namespace brimlode::core {
namespace {

using namespace std::chrono_literals;
using platform::SecretBytes;
using testing::kMasterPassword;
using testing::runUntilComplete;

// Keeps a coroutine waiting until it is opened.
class Gate {
 public:
  // The awaitable behind wait(). An open gate makes await_ready() true and the coroutine runs on
  // without suspending; a closed one parks the handle in the gate. It refers to the gate by
  // reference, so the gate must outlive the waiting coroutine.
  struct Wait {
    Gate& gate;
    bool await_ready() const { return gate.open_; }
    // There is room for one handle: a second waiter before release() would overwrite the first,
    // which would then stay suspended.
    void await_suspend(std::coroutine_handle<> handle) { gate.waiting_ = handle; }
    void await_resume() const {}
  };
  Wait wait() { return Wait{*this}; }
  // Opens the gate for good and resumes the parked coroutine inside this call, up to its next
  // suspension. open_ is set first so that another wait() reached by the resumed coroutine passes
  // straight through.
  void release() {
    open_ = true;
    // The exchange empties waiting_ before resuming, so a second release() cannot resume the same
    // handle again.
    if (waiting_) std::exchange(waiting_, {}).resume();
  }

 private:
  bool open_ = false;
  std::coroutine_handle<> waiting_;
};

// The test's clock, telling when somebody read it (sealing a vault stamps its sync block).
class WatchedClock final : public platform::Clock {
 public:
  explicit WatchedClock(const platform::Clock& inner) : inner_(inner) {}
  int64_t nowMicros() const override {
    read = true;
    return inner_.nowMicros();
  }
  // Mutable because nowMicros() is const. It stays true until the test clears it, and its address
  // serves as the stop flag for the main loop.
  mutable bool read = false;

 private:
  const platform::Clock& inner_;
};

// Runs a creation as a detached task and keeps its outcome, as nobody awaits it who could receive
// the exception. The shared pointers are taken by value, so the coroutine frame keeps both results
// alive; the service is a plain reference and must outlive the task. An empty failure text means
// the creation succeeded. done is set last, so whoever sees it true finds the text already
// written.
platform::Task<void> createRecordingFailure(VaultService& service, std::shared_ptr<bool> done,
                                            std::shared_ptr<std::string> failure) {
  try {
    SecretBytes password = SecretBytes::fromText(kMasterPassword);
    co_await service.createVault(std::move(password));
  } catch (const std::exception& error) {
    *failure = error.what();
  }
  *done = true;
}

// Adds a notification counter, a registry writer and a maker of further open sessions to the
// shared service fixture.
class VaultServiceStateTest : public testing::VaultServiceTest {
 protected:
  int notifications() const { return notifications_; }

  // A vault open besides the active one, a copy of the active vault with its own keys.
  UnlockedVaultSession sessionLikeActive(const std::string& title) {
    VaultData data;
    VaultEntry entry;
    entry.title = title;
    data.entries.push_back(entry);
    // Both dereferences need an unlocked vault, so createVault() must have run. The new entry
    // exists only in the session's data; the file is an unchanged copy of the active one, which
    // lets the query test compare their JSON.
    return UnlockedVaultSession{data, *service_->activeVaultFile(), service_->keys()->copy(),
                                "/nirgendwo.brimlode"};
  }

  static VaultMeta record(std::string id, std::string name, bool isDefault = false) {
    VaultMeta meta;
    meta.id = std::move(id);
    meta.name = std::move(name);
    meta.isDefault = isDefault;
    return meta;
  }

  // Runs to completion, so the registry is on disk before a following initialize() reads it.
  void writeRegistry(std::vector<VaultMeta> records) {
    runUntilComplete(writeVaultRegistry(vaultDirectory(), std::move(records)));
  }

  // Subscribed during member initialisation, so the base class must already have built service_ in
  // its constructor; SetUp would be too late.
  platform::Subscription subscription_ = service_->addListener([this] { ++notifications_; });
  int notifications_ = 0;
};

TEST_F(VaultServiceStateTest, StartsUninitializedWithAnIdOfItsOwn) {
  EXPECT_EQ(service_->state(), VaultState::uninitialized);
  EXPECT_EQ(service_->revision(), 0);
  EXPECT_FALSE(service_->isUnlocked());
  EXPECT_EQ(service_->deviceId().size(), 36u);
  // A second instance must get a different id, so a constant would fail here.
  EXPECT_NE(makeService()->deviceId(), service_->deviceId());
}

TEST_F(VaultServiceStateTest, InitializeWithoutVaultsLeavesTheSetupToTheWizard) {
  // With neither a registry nor a vault file, the service still settles on the default path but
  // stays uninitialized instead of locked.
  runUntilComplete(service_->initialize());
  EXPECT_EQ(service_->state(), VaultState::uninitialized);
  EXPECT_EQ(service_->activeVaultPath(), defaultVaultFilePath().string());
  EXPECT_FALSE(service_->currentVault());
}

TEST_F(VaultServiceStateTest, InitializePicksTheLastActiveThenTheDefaultThenTheFirstVault) {
  struct Case {
    std::vector<VaultMeta> registry;
    std::optional<std::string> lastActive;
    std::string expected;
  };
  // The three rows follow the order of precedence. "ccc" is a known id and beats the default
  // "bbb"; "weg" matches no record, so the default wins; with neither a preference nor a default,
  // the first record "aaa" is taken.
  const std::vector<Case> cases = {
      {{record("aaa", "A"), record("bbb", "B", true), record("ccc", "C")}, "ccc", "ccc"},
      {{record("aaa", "A"), record("bbb", "B", true), record("ccc", "C")}, "weg", "bbb"},
      {{record("aaa", "A"), record("bbb", "B")}, std::nullopt, "aaa"},
  };
  for (const Case& row : cases) {
    writeRegistry(row.registry);
    if (row.lastActive) preferences_.setString("brimlode_last_active_vault_id", *row.lastActive);
    // The expected vault alone gets a file. Its content is no sealed vault, yet the state becomes
    // locked, so initialize() does not depend on opening it.
    testing::writeFileText(vaultFilePath(row.expected), "{}");
    service_ = makeService();
    runUntilComplete(service_->initialize());
    ASSERT_TRUE(service_->currentVault());
    EXPECT_EQ(service_->currentVault()->id, row.expected);
    EXPECT_EQ(service_->state(), VaultState::locked);
    EXPECT_EQ(service_->activeVaultPath(), vaultFilePath(row.expected).string());
    // Both leftovers must go before the next row. The third row sets no preference and would
    // otherwise run with "weg" still stored.
    std::filesystem::remove(vaultFilePath(row.expected));
    preferences_.remove("brimlode_last_active_vault_id");
  }
}

// The exact counts matter as much as the state: one autofill update and two notifications, so an
// additional publish along the way fails the test.
TEST_F(VaultServiceStateTest, CreateVaultUnlocksAndHandsTheEntriesToAutofill) {
  createVault();
  EXPECT_EQ(service_->state(), VaultState::unlocked);
  EXPECT_TRUE(service_->isUnlocked());
  EXPECT_TRUE(vaultFileExists(defaultVaultFilePath()));
  EXPECT_EQ(service_->activeVaultPath(), defaultVaultFilePath().string());
  EXPECT_EQ(service_->passwordKey()->size(), 32u);
  EXPECT_EQ(service_->vaultKey()->size(), 32u);
  EXPECT_TRUE(service_->activeVaultFile()->hasWrappedKey());
  EXPECT_FALSE(service_->activeVaultFile()->recoveryEnabled);
  EXPECT_EQ(service_->activeVaultFile()->sync.deviceId, service_->deviceId());
  EXPECT_EQ(service_->vaultData()->categories, defaultVaultCategories());
  EXPECT_EQ(autofill_.updates.size(), 1u);
  EXPECT_TRUE(service_->autoLockTimerRunning());
  // loading, then unlocked
  EXPECT_EQ(notifications(), 2);
}

TEST_F(VaultServiceStateTest, CreateVaultNeverReplacesAnExistingVault) {
  createVault();
  const std::string before = testing::readFileText(defaultVaultFilePath());
  // A new instance holds none of the keys from the first creation, so the check for a missing
  // password key below concerns the refused attempt alone.
  service_ = makeService();
  runUntilComplete(service_->initialize());
  internals().setState(VaultState::uninitialized);  // the wizard's state, reachable with a vault
  try {
    createVault("ein anderes Passwort");
    FAIL() << "an existing vault was replaced";
  } catch (const VaultServiceException& error) {
    EXPECT_EQ(error.message(), "Es existiert bereits ein Tresor.");
  }
  // Comparing the whole text proves that the refusal came before anything was written. The state
  // is also back at uninitialized rather than at error.
  EXPECT_EQ(testing::readFileText(defaultVaultFilePath()), before);
  EXPECT_EQ(service_->state(), VaultState::uninitialized);
  EXPECT_FALSE(service_->passwordKey());
}

TEST_F(VaultServiceStateTest, AFailedCreationKeepsTheSetupWizardShown) {
  // Built by hand to swap the key derivation settings, so that the creation fails while deriving
  // the key and before a file exists.
  service_ = std::make_unique<VaultService>(VaultServiceDependencies{
      .clipboard = clipboard_,
      .autofill = autofill_,
      .timers = clock_,
      .preferences = preferences_,
      .newKdfConfig =
          [] {
            VaultKdfConfig refused = testing::cheapKdfConfig();
            refused.memory = 1;  // below what the key derivation accepts
            return refused;
          },
  });
  // Any standard exception will do; what counts is that no key, no file and no changed state
  // remain.
  EXPECT_THROW(createVault(), std::exception);
  EXPECT_EQ(service_->state(), VaultState::uninitialized);
  EXPECT_FALSE(service_->passwordKey());
  EXPECT_FALSE(service_->vaultKey());
  EXPECT_FALSE(vaultFileExists(defaultVaultFilePath()));
}

// Shows that the check for an existing file is made when the creation gets its turn in the write
// queue. The vault is sealed while the path is still free, then the other writer puts its file
// there. A check made only before queueing would find nothing and overwrite that file.
TEST_F(VaultServiceStateTest, CreateVaultWaitsForTheOtherWritersOfTheFile) {
  const std::string path = defaultVaultFilePath().string();
  const VaultFile other = sealVaultData(VaultData{}, secureRandomBytes32(), "anderer Schreiber");
  Gate gate;
  // The captures live in the closure, not in the coroutine frame. The closure is therefore moved
  // into the queue, and path and file are captured by value.
  auto holdThenWrite = [gate = &gate, path, other]() -> platform::Task<void> {
    co_await gate->wait();
    co_await writeVaultFile(path, other);
  };
  platform::Task<void> holder = vaultFileWriteQueue(path).run(std::move(holdThenWrite));
  // Spawned before the creation so that it holds the queue's turn first and blocks it at the gate.
  platform::spawn(std::move(holder));

  WatchedClock watched(clock_);
  platform::setCurrentClock(&watched);
  auto done = std::make_shared<bool>(false);
  auto failure = std::make_shared<std::string>();
  platform::spawn(createRecordingFailure(*service_, done, failure));
  // Cleared after the spawn, so that a clock reading made while the creation was starting does not
  // count; the loop waits for a later one.
  watched.read = false;
  testing::iterateMainContextUntil(&watched.read);  // the new vault is sealed and on its way
  gate.release();
  testing::iterateMainContextUntil(done.get());
  // The watched clock is a local object, so the global pointer must return to clock_ before the
  // test ends or it would dangle.
  platform::setCurrentClock(&clock_);

  EXPECT_EQ(*failure, "Es existiert bereits ein Tresor.");
  EXPECT_EQ(VaultFile::fromJsonText(testing::readFileText(path)).sync.deviceId,
            "anderer Schreiber");
  EXPECT_FALSE(service_->passwordKey());
}

TEST_F(VaultServiceStateTest, AutoLockFiresAfterTheIntervalAndAPointerDownPushesItOut) {
  struct Case {
    bool pointerDownAt59s;
    std::chrono::milliseconds locksAt;
  };
  for (const Case& row : {Case{false, 60s}, Case{true, 119s}}) {
    service_ = makeService();
    // createVault() refuses to replace a file, so the one from the previous row has to go.
    std::filesystem::remove(defaultVaultFilePath());
    createVault();
    internals().vaultData()->settings.autoLockMinutes = 1;
    // Creation already started a timer with the interval valid then; starting again makes the
    // changed setting take effect.
    internals().startAutoLockTimer();

    clock_.advanceBy(59s);
    if (row.pointerDownAt59s) service_->restartAutoLockTimer();
    // Stops 1 ms short of the deadline. Without the pointer the time is 59 s + 0.999 s, with 60 s
    // as the limit; with it the interval restarts at 59 s, so 59 s + 59.999 s is still unlocked
    // and 119 s is locked.
    clock_.advanceBy(row.locksAt - 59s - 1ms);
    EXPECT_EQ(service_->state(), VaultState::unlocked) << row.locksAt.count();
    clock_.advanceBy(1ms);
    EXPECT_EQ(service_->state(), VaultState::locked) << row.locksAt.count();
    EXPECT_FALSE(service_->vaultData());
    EXPECT_FALSE(service_->autoLockTimerRunning());
  }
}

TEST_F(VaultServiceStateTest, AutoLockOffAndAutoLockWhileNotUnlocked) {
  createVault();
  internals().vaultData()->settings.autoLockMinutes = 0;
  internals().startAutoLockTimer();
  // An interval of 0 means off, and starting with it also ends the timer left running by the
  // creation.
  EXPECT_FALSE(service_->autoLockTimerRunning());

  internals().vaultData()->settings.autoLockMinutes = 1;
  internals().startAutoLockTimer();
  internals().setState(VaultState::loading);
  service_->restartAutoLockTimer();  // not unlocked: the running timer stays as it was
  // The full minute passes while the service is loading. The expiry must not lock then, so the
  // state and the decrypted data both survive.
  clock_.advanceBy(60s);
  EXPECT_EQ(service_->state(), VaultState::loading);
  EXPECT_TRUE(service_->vaultData());
}

TEST_F(VaultServiceStateTest, LockKeepsOtherVaultsAndEmptiesClipboardAndAutofill) {
  createVault();
  internals().unlockedSessions().put("zweiter", sessionLikeActive("Bank"));
  runUntilComplete(clipboard_.copy(SecretBytes::fromText("geheim"), 0));
  internals().setError("alt");
  // setError() also switches the state to error, so unlocked is set again before locking. The old
  // message must be gone after lock().
  internals().setState(VaultState::unlocked);

  service_->lock();
  EXPECT_EQ(service_->state(), VaultState::locked);
  EXPECT_FALSE(service_->errorMessage());
  EXPECT_FALSE(service_->vaultData());
  EXPECT_FALSE(service_->activeVaultFile());
  EXPECT_FALSE(service_->passwordKey());
  EXPECT_FALSE(service_->vaultKey());
  EXPECT_FALSE(service_->kdfInUse());
  EXPECT_TRUE(service_->unlockedSessions().contains("zweiter"));
  EXPECT_EQ(system_.text, "");
  EXPECT_EQ(autofill_.clears, 1);
  EXPECT_TRUE(service_->isVaultUnlocked("zweiter"));

  // lock() spared the other session; lockAll() drops it too and cancels unlocking in the
  // background.
  service_->lockAll();
  EXPECT_TRUE(service_->unlockedSessions().empty());
  EXPECT_TRUE(service_->backgroundUnlockCancelled());
}

TEST_F(VaultServiceStateTest,
       LockWithoutAKnownPathIsUninitializedAndFailingNeighboursAreOnlyLogged) {
  autofill_.fails = true;
  system_.writeFails = true;
  // Nothing was initialized, so there is no vault path and lock() ends in uninitialized. It must
  // not throw although autofill and clipboard both fail.
  service_->lock();
  EXPECT_EQ(service_->state(), VaultState::uninitialized);
}

TEST_F(VaultServiceStateTest, LockWipesTheSessionOfTheActiveVault) {
  writeRegistry({record("default", "Standard", true)});
  // The registry and initialize() come first so that the service knows the active vault's id;
  // lock() then finds the session stored under "default".
  runUntilComplete(service_->initialize());
  createVault();
  internals().unlockedSessions().put("default", sessionLikeActive("Bank"));
  service_->lock();
  EXPECT_FALSE(service_->unlockedSessions().contains("default"));
}

TEST_F(VaultServiceStateTest, OnlyHidingOrPausingTheApplicationLocks) {
  struct Case {
    AppLifecycleState state;
    bool locks;
  };
  // The first three states must leave the open vault and the clipboard alone; hidden and paused
  // end both.
  for (const Case& row :
       {Case{AppLifecycleState::inactive, false}, Case{AppLifecycleState::resumed, false},
        Case{AppLifecycleState::detached, false}, Case{AppLifecycleState::hidden, true},
        Case{AppLifecycleState::paused, true}}) {
    service_ = makeService();
    std::filesystem::remove(defaultVaultFilePath());
    createVault();
    runUntilComplete(clipboard_.copy(SecretBytes::fromText("geheim"), 30));
    service_->lockOnAppBackground(row.state);
    EXPECT_EQ(service_->isUnlocked(), !row.locks) << static_cast<int>(row.state);
    EXPECT_EQ(system_.text, row.locks ? "" : "geheim") << static_cast<int>(row.state);
  }
}

TEST_F(VaultServiceStateTest, HidingEmptiesTheClipboardAlsoWhenLocked) {
  // Keeps a real listener list, so the test can announce state changes itself.
  struct FakeLifecycle final : AppLifecycle {
    platform::Subscription onStateChanged(
        std::function<void(AppLifecycleState)> listener) override {
      return listeners.add(std::move(listener));
    }
    platform::ListenerList<AppLifecycleState> listeners;
  } lifecycle;
  // The subscription must be held while notify() runs. Declared after lifecycle, it is destroyed
  // before the list it belongs to.
  platform::Subscription watching = service_->watchAppLifecycle(lifecycle);
  // Set directly on the system clipboard and not copied through the service, so clearing does not
  // depend on who put the text there.
  system_.text = "fremd";
  lifecycle.listeners.notify(AppLifecycleState::hidden);
  EXPECT_EQ(system_.text, "");
}

TEST_F(VaultServiceStateTest, QueriesOverTheActiveAndTheOtherOpenVaults) {
  writeRegistry({record("default", "Standard", true), record("zweiter", "Privat"),
                 record("dritter", "Arbeit")});
  runUntilComplete(service_->initialize());
  EXPECT_EQ(service_->countLockedVaults(), 3);
  createVault();
  VaultEntry mail;
  mail.title = "Mail";
  internals().vaultData()->entries.push_back(mail);
  internals().unlockedSessions().put("zweiter", sessionLikeActive("Bank"));
  internals().unlockedSessions().put("unbekannt", sessionLikeActive("Forum"));

  // Of the three records, "default" and "zweiter" are open, which leaves "dritter". The open
  // session "unbekannt" has no record and must not lower the count to 0.
  EXPECT_EQ(service_->countLockedVaults(), 1);
  EXPECT_EQ(service_->findEntryById(mail.id)->title, "Mail");
  EXPECT_FALSE(service_->findEntryById("nicht-da"));

  std::vector<CrossVaultEntryRow> rows = service_->entriesOfUnlockedVaults();
  // The active vault comes first, then the other sessions. Without a registry record the id stands
  // in for the name.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].entry.title, "Mail");
  EXPECT_EQ(rows[0].vaultName, "Standard");
  EXPECT_EQ(rows[1].entry.title, "Bank");
  EXPECT_EQ(rows[1].vaultName, "Privat");
  EXPECT_EQ(rows[2].vaultId, "unbekannt");
  EXPECT_EQ(rows[2].vaultName, "unbekannt");

  std::vector<OtherUnlockedVaultFile> others = service_->otherUnlockedVaultFiles();
  // The active vault is left out here. "zweiter" precedes "unbekannt", which is the order they
  // were put in, not the alphabetical one.
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(others[0].vaultId, "zweiter");
  EXPECT_EQ(others[0].meta->name, "Privat");
  EXPECT_FALSE(others[1].meta);
  EXPECT_EQ(others[0].fileJson, service_->activeVaultFile()->toJsonText());

  std::map<std::string, SecretBytes> keys = service_->unlockedPasswordKeys();
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_TRUE(std::equal(keys.at("default").view().begin(), keys.at("default").view().end(),
                         service_->passwordKey()->view().begin()));
  // "Mail" was added in memory without saving, so the match with the disk shows that the export
  // gives the sealed file.
  EXPECT_EQ(service_->exportVaultFileJson(), testing::readFileText(defaultVaultFilePath()));
  EXPECT_FALSE(service_->isRecoveryEnabled());
}

TEST_F(VaultServiceStateTest, ExportAndSyncNeedAnUnlockedVaultAndAConnectedSyncService) {
  auto expectRefusal = [](auto call, const std::string& message) {
    try {
      call();
      FAIL() << "expected " << message;
    } catch (const VaultServiceException& error) {
      EXPECT_EQ(error.message(), message);
    }
  };
  expectRefusal([&] { service_->exportVaultFileJson(); },
                "Tresor ist gesperrt. Bitte entsperren Sie den Tresor vor dem Export.");
  // No sync service is connected either, yet the refusal names the lock: that check comes first.
  // The same call after createVault() reaches the second check.
  expectRefusal([&] { runUntilComplete(service_->syncNow()); }, "Tresor ist gesperrt.");
  expectRefusal([&] { service_->ensureUnlocked(); }, "Tresor ist gesperrt.");
  createVault();
  expectRefusal([&] { runUntilComplete(service_->syncNow()); }, "Kein Sync-Service konfiguriert.");

  struct FakeSync final : SyncConnection {
    platform::Task<SyncResult> syncNow() override {
      ++runs;
      co_return SyncResult{SyncAction::pushedLocal, "Hochgeladen", std::nullopt};
    }
    int runs = 0;
  } sync;
  service_->connectSyncService(&sync);
  EXPECT_EQ(runUntilComplete(service_->syncNow()).action, SyncAction::pushedLocal);
  EXPECT_EQ(sync.runs, 1);
}

TEST_F(VaultServiceStateTest, NotificationsAndTheirSubscriptions) {
  internals().notifyDataChanged();
  EXPECT_EQ(service_->revision(), 1);
  EXPECT_EQ(notifications(), 1);
  // Setting the counts notifies the listeners once, without a separate notifyDataChanged().
  service_->setBreachCounts({{"e1", {.count = 3, .passwordStamp = 7}}});
  EXPECT_EQ(service_->breachCounts()->at("e1"), (BreachCount{.count = 3, .passwordStamp = 7}));
  EXPECT_EQ(notifications(), 2);
  internals().setError("Falsches Master-Passwort.");
  EXPECT_EQ(service_->state(), VaultState::error);
  EXPECT_EQ(service_->errorMessage(), "Falsches Master-Passwort.");
  // Three notifications have arrived by now: the data change, the breach counts and the error. The
  // change after the reset must leave the count at 3.
  subscription_.reset();
  internals().notifyDataChanged();
  EXPECT_EQ(notifications(), 3);
}

// A migration that ends at once; co_return is what makes the function a coroutine.
platform::Task<void> finished() { co_return; }

TEST_F(VaultServiceStateTest, V2MigrationStartsOnceWithACopyOfTheVaultKey) {
  std::vector<std::string> started;
  auto migration = [&started](V2MigrationSnapshot snapshot) {
    started.push_back(snapshot.vaultId + ":" + std::to_string(snapshot.key.size()) + ":" +
                      std::to_string(snapshot.entries.size()));
    return finished();
  };
  // Without an open vault the call does nothing, and it does not use up the single start either.
  service_->startV2Migration(migration);
  EXPECT_TRUE(started.empty());

  createVault();
  service_->startV2Migration(migration);
  service_->startV2Migration(migration);
  // Two calls gave one start: vault id "default", a key of 32 bytes and no entries.
  EXPECT_EQ(started, std::vector<std::string>{"default:32:0"});
  EXPECT_TRUE(service_->v2MigrationRunning());
  // The running flag is cleared by this call, made by hand here.
  service_->finishV2Migration();
  EXPECT_FALSE(service_->v2MigrationRunning());
  EXPECT_EQ(service_->v2MigrationProgress(), 0.0);
}

}  // namespace
}  // namespace brimlode::core
