// VaultService opening and unlocking vaults written by a second implementation of the envelope.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/service/vault_service_unlock_access.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "core/unlock/firm_vault_keys.h"
#include "platform/async/spawn.h"
#include "platform/base64.h"
#include "platform/memory_secure_storage.h"
#include "platform/preferences.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/core/support/vault_unlock_fixtures.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/recording_autofill.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::core {
namespace {

namespace fs = std::filesystem;
using ::brimlode::testing::readFileText;
using ::brimlode::testing::runUntilComplete;
using nlohmann::json;
using platform::SecretBytes;
using namespace testing;

// Preference under which the service remembers the vault to start with; tests read it to see
// whether an unlock changed that choice.
constexpr char kLastActive[] = "brimlode_last_active_vault_id";

// The failure's text form, or "" when the task succeeded.
std::string failureOf(platform::Task<void> task) {
  try {
    runUntilComplete(std::move(task));
  } catch (const std::exception& error) {
    return platform::errorTextForm(error);
  }
  return "";
}

// The id doubles as the file name, since pathOf(id) leads to the vault file. userId stays unset,
// so a shared vault opened through this record has to find its slot by itself.
VaultMeta record(const std::string& id) {
  VaultMeta meta;
  meta.id = id;
  meta.name = "Tresor " + id;
  return meta;
}

// Fixture with a real VaultService over a temporary home, with fakes for the clock, clipboard,
// autofill and secure storage. Tests write the vault files first, then call start(), then unlock()
// or open().
class VaultUnlockTest : public ::testing::Test {
 protected:
  ~VaultUnlockTest() override {
    // This runs before any member is destroyed, so a background unlock still in progress finds its
    // service and storage intact, even when an ASSERT left the test early. service_ is null if a
    // test never created one.
    if (service_) runUntilComplete(service_->waitForBackgroundUnlock());
  }

  std::string pathOf(const std::string& id) { return vaultFilePath(id).string(); }

  // Registry records in this order, then a started service whose active vault is the first.
  VaultService& start(std::vector<VaultMeta> records) {
    // The registry has to be on disk before initialize(), which takes the vault list and the
    // active vault from it.
    runUntilComplete(writeVaultRegistry(vaultDirectory(), records));
    makeService();
    runUntilComplete(service_->initialize());
    return *service_;
  }
  // Separate from start() so that a test can run a service without a registry file.
  void makeService() {
    service_ = std::make_unique<VaultService>(VaultServiceDependencies{
        .clipboard = clipboard_,
        .autofill = autofill_,
        .timers = clock_,
        .preferences = preferences_,
        .secureStorage = &secureStorage_,
    });
  }
  // The whole unlock as a user triggers it: the foreground result is kept, then the background
  // pass over the other vaults is awaited, so sessions and background errors are settled on
  // return.
  std::string unlock(const std::string& password) {
    std::string failure = failureOf(service_->unlockWithPassword(SecretBytes::fromText(password)));
    runUntilComplete(service_->waitForBackgroundUnlock());
    return failure;
  }
  // Opens the active vault alone through the service's internals, without falling back to other
  // vaults and without a background pass. Tests of a single file use this to see that file's own
  // failure text.
  std::string open(const std::string& password) {
    SecretBytes typed = SecretBytes::fromText(password);
    return failureOf(VaultServiceInternals(*service_).openVault(typed, std::nullopt));
  }
  VaultFile fileOnDisk(const std::string& id) {
    return VaultFile::fromJsonText(readFileText(pathOf(id)));
  }
  // The id is passed on by reference into a task, so run the task in the same expression that
  // calls this, as the tests do; a temporary such as "a" lives just that long.
  platform::Task<std::optional<SecretBytes>> readFirmVaultKeyOf(const std::string& id) {
    return readFirmVaultKey(secureStorage_, id);
  }
  // For use after a successful open: vaultData() is empty otherwise, and dereferencing it would be
  // undefined.
  std::string titleOfFirstEntry() { return service_->vaultData()->entries.at(0).title; }

  ::brimlode::testing::TempHome home_;
  ::brimlode::testing::VirtualClock clock_;
  ::brimlode::testing::FakeClipboard systemClipboard_;
  // Built from the fake clipboard and the clock, which therefore have to be declared above it.
  SecureClipboard clipboard_{systemClipboard_, clock_};
  ::brimlode::testing::RecordingAutofill autofill_;
  platform::Preferences preferences_{home_.dataHome() / "preferences-test.json"};
  platform::MemorySecureStorage secureStorage_;
  // Declared last so that it is destroyed first, before the clipboard, clock, preferences and
  // storage it was given.
  std::unique_ptr<VaultService> service_;
};

TEST_F(VaultUnlockTest, ALegacyFileIsRewrittenWithAWrappedVaultKeyBeforeItOpens) {
  writeVaultFixtures({personalVault(pathOf("alt"), "legacy", "Passwort", payloadWithEntry("Alt"))});
  VaultService& service = start({record("alt")});

  EXPECT_EQ(open("Passwort"), "");
  EXPECT_EQ(service.state(), VaultState::unlocked);
  EXPECT_EQ(titleOfFirstEntry(), "Alt");
  // The open hands the decrypted entries to autofill exactly once; the rewrite of the file does
  // not cause a second update.
  ASSERT_EQ(autofill_.updates.size(), 1u);
  EXPECT_EQ(autofill_.updates[0].at(0).title, "Alt");
  EXPECT_TRUE(service.autoLockTimerRunning());
  VaultFile rewritten = fileOnDisk("alt");
  // Gaining a wrapped key does not raise the format version.
  EXPECT_EQ(rewritten.version, 1);
  EXPECT_TRUE(rewritten.hasWrappedKey());
  ASSERT_TRUE(service.vaultKey());
  // The service must go on with the rewritten envelope. If it kept the old one in memory, a later
  // save could start from a file that no longer matches the disk.
  EXPECT_EQ(service.activeVaultFile()->data, rewritten.data);
  // Unwraps the key from the file on disk with the password key in memory. Equality with the
  // service's vault key shows that both sides hold the same key, so the file can be opened again
  // later.
  SecretBytes wrappedKey = unwrapVaultKey(*rewritten.wrappedKey(), *service.passwordKey());
  EXPECT_EQ(platform::base64Encode(wrappedKey.view()),
            platform::base64Encode(service.vaultKey()->view()));

  service.lockAll();
  EXPECT_EQ(open("Passwort"), "");
  EXPECT_EQ(titleOfFirstEntry(), "Alt");
  EXPECT_EQ(fileOnDisk("alt").wrappedVaultKey, rewritten.wrappedVaultKey);  // not rewritten again
}

TEST_F(VaultUnlockTest, ALegacyFileThatCannotBeRewrittenStillOpensAndIsRewrittenNextTime) {
  writeVaultFixtures({personalVault(pathOf("alt"), "legacy", "Passwort", payloadWithEntry("Alt"))});
  VaultService& service = start({record("alt")});
  // Kept as raw text, so the comparison below notices any change to the file, not just one that
  // alters its meaning.
  const std::string original = readFileText(pathOf("alt"));
  // A directory where the backup must go makes every rewrite fail, even for root.
  fs::create_directories(pathOf("alt") + ".backup/blocker");

  EXPECT_EQ(open("Passwort"), "");
  EXPECT_EQ(service.state(), VaultState::unlocked);
  EXPECT_EQ(titleOfFirstEntry(), "Alt");
  // The rewrite failed, so the service holds no vault key that the file on disk does not know, and
  // the vault stays open on its password key alone.
  EXPECT_FALSE(service.vaultKey());
  EXPECT_EQ(readFileText(pathOf("alt")), original);

  service.lockAll();
  // With the blocker gone the same open now succeeds in rewriting: the upgrade is attempted again
  // at the next open, not given up after one failure.
  fs::remove_all(pathOf("alt") + ".backup");
  EXPECT_EQ(open("Passwort"), "");
  EXPECT_TRUE(fileOnDisk("alt").hasWrappedKey());
  EXPECT_TRUE(service.vaultKey());
}

TEST_F(VaultUnlockTest, FailedOpensLeaveTheErrorStateAndNoKeys) {
  // failure is what the caller catches, stateMessage what the service keeps for display. They
  // differ on purpose: a missing file is named in the exception but shown as "Tresor konnte nicht
  // geöffnet werden."
  struct Case {
    std::string name;
    std::function<void(const std::string& path)> prepare;
    std::string password;
    std::string failure;
    std::string stateMessage;
  };
  auto writeWrapped = [](const std::string& path) {
    writeVaultFixtures({personalVault(path, "wrapped", "richtig", payloadWithEntry("X"))});
  };
  const std::vector<Case> cases = {
      {"wrong password", writeWrapped, "falsch", "VaultServiceException: Falsches Master-Passwort.",
       "Falsches Master-Passwort."},
      {"damaged payload",
       [&](const std::string& path) {
         writeWrapped(path);
         json file = json::parse(readFileText(path));
         std::string data = file["data"];
         // Changes one payload character and leaves the JSON and the wrapped key intact. The
         // password is right, yet the result is the wrong-password message, because the service
         // reports both decryption failures alike.
         data[4] = data[4] == 'A' ? 'B' : 'A';
         file["data"] = data;
         ::brimlode::testing::writeFileText(path, file.dump());
       },
       "richtig", "VaultServiceException: Falsches Master-Passwort.", "Falsches Master-Passwort."},
      {"no member slot fits",
       [](const std::string& path) {
         writeVaultFixtures({sharedVault(path, payloadWithEntry("X"),
                                         {member("u1", "Anna"), member("u2", "Bert")})});
       },
       "richtig",
       "VaultServiceException: Kein Zugriff: Passwort passt zu keinem Mitglied dieses Tresors.",
       "Tresor konnte nicht geöffnet werden."},
      {"missing file", [](const std::string&) {}, "richtig",
       "VaultServiceException: Keine Tresor-Datei gefunden.",
       "Tresor konnte nicht geöffnet werden."},
      {"neither kdf nor members",
       [&](const std::string& path) {
         writeWrapped(path);
         json file = json::parse(readFileText(path));
         file.erase("kdf");
         ::brimlode::testing::writeFileText(path, file.dump());
       },
       "richtig",
       "VaultServiceException: Tresor-Datei beschädigt: Weder KDF noch Members vorhanden.",
       "Tresor konnte nicht geöffnet werden."},
  };
  // One service goes through every case, so each round also shows that a good open recovers from
  // the error state the previous round left.
  VaultService& service = start({record("v")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each open fails while the vault is unlocked: nothing decrypted may stay behind.
    fs::remove(pathOf("v"));
    writeWrapped(pathOf("v"));
    // Puts real keys and entries in memory first. Without this the checks for empty keys and data
    // below would pass even if a failed open cleared nothing.
    ASSERT_EQ(open("richtig"), "");
    fs::remove(pathOf("v"));
    c.prepare(pathOf("v"));
    // Empty when the case leaves no file. Should the failed open then create one, its text is
    // compared with "" and the test fails.
    const std::string before = fs::exists(pathOf("v")) ? readFileText(pathOf("v")) : "";
    EXPECT_EQ(open(c.password), c.failure);
    EXPECT_EQ(service.state(), VaultState::error);
    EXPECT_EQ(service.errorMessage(), c.stateMessage);
    EXPECT_FALSE(service.passwordKey());
    EXPECT_FALSE(service.vaultKey());
    EXPECT_FALSE(service.vaultData());
    if (fs::exists(pathOf("v"))) {
      EXPECT_EQ(readFileText(pathOf("v")), before);
    }
  }
}

// A spawned task has no caller to catch its exception, so the failure text is stored in shared
// strings instead. The coroutine frame owns its share of both pointers, and done is set after
// outcome, so whoever waits for done finds the text complete.
platform::Task<void> recordOutcome(platform::Task<void> task, std::shared_ptr<std::string> outcome,
                                   std::shared_ptr<bool> done) {
  try {
    co_await task;
  } catch (const std::exception& error) {
    *outcome = platform::errorTextForm(error);
  } catch (...) {
    fprintf(stderr, "DEBUG type %s\n", abi::__cxa_current_exception_type()->name());
    throw;
  }
  *done = true;
}

// Locking during an open must win: the open may finish its work afterwards but must not publish
// keys or data. Both ways in are tried, password and stored keys.
TEST_F(VaultUnlockTest, ALockWhileTheVaultOpensWins) {
  writeVaultFixtures({personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A")),
                      personalVault(pathOf("b"), "wrapped", "Anna", payloadWithEntry("B"))});
  VaultService& service = start({record("a"), record("b")});
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored keys" : "password");
    std::map<std::string, SecretBytes> keys;
    if (stored) {
      ASSERT_EQ(unlock("Anna"), "");
      // The keys have to be collected while the vaults are unlocked, as lockAll() discards them.
      // The background pass has finished by then, so the map covers "a" and "b".
      keys = service.unlockedPasswordKeys();
      service.lockAll();
    }
    auto outcome = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    platform::Task<void> unlocking =
        stored ? service.unlockWithStoredKeys(std::move(keys))
               : service.unlockWithPassword(SecretBytes::fromText("Anna"));
    platform::Task<void> awaiting = recordOutcome(std::move(unlocking), outcome, done);
    platform::spawn(std::move(awaiting));
    // Makes sure the lock really falls in the middle of the open. If the unlock had already
    // finished, the rest would only test an ordinary lock.
    ASSERT_EQ(service.state(), VaultState::loading);
    service.lockAll();
    ::brimlode::testing::iterateMainContextUntil(done.get());
    runUntilComplete(service.waitForBackgroundUnlock());

    EXPECT_EQ(*outcome, "VaultServiceException: Tresor ist gesperrt.");
    EXPECT_EQ(service.state(), VaultState::locked);
    EXPECT_FALSE(service.keys());
    EXPECT_FALSE(service.vaultData());
    // "b" has the same password and would have been opened in the background, so this also shows
    // that no background pass followed the cancelled open.
    EXPECT_TRUE(service.unlockedSessions().empty());
  }
}

TEST_F(VaultUnlockTest, ASharedVaultOpenedWithoutUserIdRemembersTheMatchingSlot) {
  writeVaultFixtures({sharedVault(pathOf("team"), payloadWithEntry("Team"),
                                  {member("u1", "Anna"), member("u2", "Bert")})});
  VaultService& service = start({record("team")});

  EXPECT_EQ(open("Bert"), "");
  EXPECT_EQ(titleOfFirstEntry(), "Team");
  EXPECT_EQ(service.currentVault()->userId, "u2");
  // Read back from disk, since currentVault() shows only the copy in memory. The remembered slot
  // has to survive a restart.
  std::vector<VaultMeta> stored = runUntilComplete(loadVaultRegistry());
  EXPECT_EQ(stored.at(0).userId, "u2");
  EXPECT_TRUE(fileOnDisk("team").members);  // a shared file is never rewritten on open
}

TEST_F(VaultUnlockTest, OnePasswordOpensEveryVaultThatSharesIt) {
  writeVaultFixtures({
      personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A")),
      personalVault(pathOf("b"), "wrapped", "Bert", payloadWithEntry("B")),
      personalVault(pathOf("c"), "legacy", "Bert", payloadWithEntry("C")),
      sharedVault(pathOf("d"), payloadWithEntry("D"), {member("u1", "Anna"), member("u2", "Bert")}),
  });
  VaultService& service = start({record("a"), record("b"), record("c"), record("d")});
  // Taken before the unlock, to count below how often the service announces a change.
  const int64_t revision = service.revision();

  // Bert's password while Anna's vault is active: his first vault becomes active.
  EXPECT_EQ(unlock("Bert"), "");
  // "a" does not open with "Bert", so the service goes on in registry order and stops at "b". "c"
  // and "d" fit as well but are opened in the background and do not become active.
  EXPECT_EQ(service.currentVault()->id, "b");
  EXPECT_EQ(service.activeVaultPath(), pathOf("b"));
  EXPECT_EQ(titleOfFirstEntry(), "B");
  EXPECT_EQ(preferences_.getString(kLastActive), "b");

  EXPECT_TRUE(service.isVaultUnlocked("c"));
  EXPECT_TRUE(service.isVaultUnlocked("d"));
  EXPECT_FALSE(service.isVaultUnlocked("a"));
  EXPECT_EQ(service.unlockedSessions().find("c")->vaultData.entries.at(0).title, "C");
  // The upgrade of legacy files also happens in the background pass.
  EXPECT_TRUE(fileOnDisk("c").hasWrappedKey());
  EXPECT_EQ(service.registry().at(3).userId, "u2");
  // The registry write, started without waiting, is done once the registry lock is free.
  runUntilComplete(registryLock().run([]() -> platform::Task<void> { co_return; }));
  EXPECT_EQ(runUntilComplete(loadVaultRegistry()).at(3).userId, "u2");
  // "a" is recorded as a background error with the raw crypto text, although it was the active
  // vault when the unlock began. "b", "c" and "d" leave no entry.
  EXPECT_EQ(service.backgroundUnlockErrors(),
            (std::map<std::string, std::string>{
                {"a",
                 "VaultCryptoException: Key-Unwrapping fehlgeschlagen: Ungültiger Schlüssel oder "
                 "Code."}}));
  // Two background vaults opened and a user id was stored, yet the revision moves by one in total,
  // not once per vault.
  EXPECT_EQ(service.revision(), revision + 1);
}

TEST_F(VaultUnlockTest, AWrongPasswordTriesEveryVaultAndLeavesTheActiveOneChosen) {
  writeVaultFixtures({
      personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A")),
      personalVault(pathOf("b"), "wrapped", "Bert", payloadWithEntry("B")),
  });
  ::brimlode::testing::writeFileText(pathOf("c"), "{kein json");
  VaultService& service = start({record("a"), record("b"), record("c")});

  // The broken file "c" must not end the search with a parse error; the user still gets the plain
  // wrong-password message.
  EXPECT_EQ(unlock("Carla"), "VaultServiceException: Falsches Master-Passwort.");
  // Trying "b" and "c" changes the active vault for a while. After the last failure the record,
  // path and envelope must all be those of "a" again, and no new last-active vault may be stored.
  EXPECT_EQ(service.currentVault()->id, "a");
  EXPECT_EQ(service.activeVaultPath(), pathOf("a"));
  EXPECT_EQ(service.activeVaultFile()->data, fileOnDisk("a").data);
  EXPECT_EQ(service.state(), VaultState::error);
  EXPECT_EQ(service.errorMessage(), "Falsches Master-Passwort.");
  EXPECT_FALSE(preferences_.getString(kLastActive));
  EXPECT_TRUE(service.unlockedSessions().empty());
}

TEST_F(VaultUnlockTest, LockAllStopsARunningBackgroundUnlock) {
  writeVaultFixtures({
      personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A")),
      personalVault(pathOf("b"), "wrapped", "Anna", payloadWithEntry("B")),
      personalVault(pathOf("c"), "wrapped", "Anna", payloadWithEntry("C")),
  });
  VaultService& service = start({record("a"), record("b"), record("c")});

  // Deliberately not the unlock() helper, which would wait for the background pass. Here "b" and
  // "c" are still to be opened when lockAll() comes.
  runUntilComplete(service.unlockWithPassword(SecretBytes::fromText("Anna")));
  const int64_t revision = service.revision();
  service.lockAll();
  runUntilComplete(service.waitForBackgroundUnlock());

  EXPECT_TRUE(service.unlockedSessions().empty());
  // An unchanged revision shows that the stopped pass did not publish anything after the lock.
  EXPECT_EQ(service.revision(), revision);
  EXPECT_EQ(service.state(), VaultState::locked);

  // The next unlock starts a background unlock of its own.
  EXPECT_EQ(unlock("Anna"), "");
  // "b" and "c"; the active vault "a" is not counted among the sessions.
  EXPECT_EQ(service.unlockedSessions().size(), 2u);
}

TEST_F(VaultUnlockTest, StoredKeysOpenTheActiveVaultAndTheOthersInTheBackground) {
  writeVaultFixtures({
      personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A")),
      personalVault(pathOf("b"), "legacy", "Anna", payloadWithEntry("B")),
      sharedVault(pathOf("c"), payloadWithEntry("C"), {member("u1", "Anna")}),
  });
  VaultService& service = start({record("a"), record("b"), record("c")});
  // The way the unlock screen and the biometric handlers reach the service.
  VaultServiceUnlockAccess access(service);
  runUntilComplete(access.unlockWithPassword(SecretBytes::fromText("Anna")));
  runUntilComplete(access.waitForBackgroundUnlock());
  EXPECT_EQ(access.currentVaultId(), "a");
  EXPECT_EQ(access.currentVaultUserId(), std::nullopt);
  std::map<std::string, SecretBytes> keys = access.unlockedPasswordKeys();
  // One key per open vault, here including the active one: "a", "b" and "c".
  ASSERT_EQ(keys.size(), 3u);
  service.lockAll();
  // The shared vault's slot is rotated meanwhile: its stored key must no longer open it.
  json shared = json::parse(readFileText(pathOf("c")));
  // Sets the field that marks a slot as rotated. The slot's wrapped key is left as it was, so the
  // refusal comes from the mark and not from a key that no longer fits.
  shared["members"]["u1"]["wrappingEphemeralKey"] = "AAAA";
  ::brimlode::testing::writeFileText(pathOf("c"), shared.dump());

  runUntilComplete(access.unlockWithStoredKeys(std::move(keys)));
  runUntilComplete(access.waitForBackgroundUnlock());

  EXPECT_EQ(service.currentVault()->id, "a");
  EXPECT_EQ(service.state(), VaultState::unlocked);
  EXPECT_TRUE(service.isVaultUnlocked("b"));
  EXPECT_FALSE(service.isVaultUnlocked("c"));
  // The refusal of "c" is kept for display and does not disturb the unlock: "a" is active and "b"
  // is open.
  EXPECT_EQ(service.backgroundUnlockErrors().at("c"),
            "Tresor nach Schlüssel-Rotation: Passwort erforderlich (biometrische Entsperrung "
            "nicht möglich).");
}

TEST_F(VaultUnlockTest, StoredKeysFallBackToAnotherVaultOrRestoreTheChoice) {
  json answers = writeVaultFixtures({
      personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A")),
      personalVault(pathOf("b"), "wrapped", "Bert", payloadWithEntry("B")),
  });
  VaultService& service = start({record("a"), record("b")});
  // Builds a new map per call because unlockWithStoredKeys consumes the one it is given.
  // answers[1] belongs to the second vault written, "b".
  auto bertsKey = [&] {
    std::map<std::string, SecretBytes> keys;
    keys.emplace("b", keyFromBase64(answers[1]["passwordKeys"][0]));
    return keys;
  };

  std::map<std::string, SecretBytes> wrong;
  wrong.emplace("b", SecretBytes(32));
  // There is no key for the active vault "a" and a wrong one for "b", so nothing opens and the
  // choice returns to "a".
  EXPECT_EQ(failureOf(service.unlockWithStoredKeys(std::move(wrong))),
            "VaultServiceException: Gespeicherter Schlüssel ist ungültig.");
  EXPECT_EQ(service.currentVault()->id, "a");
  EXPECT_EQ(service.activeVaultPath(), pathOf("a"));

  // Still no key for "a", but the one for "b" fits. "b" becomes the active vault and is
  // remembered, just as after a password unlock.
  runUntilComplete(service.unlockWithStoredKeys(bertsKey()));
  EXPECT_EQ(service.currentVault()->id, "b");
  EXPECT_EQ(titleOfFirstEntry(), "B");
  EXPECT_EQ(preferences_.getString(kLastActive), "b");
}

TEST_F(VaultUnlockTest, StoredKeysTryTheActiveVaultOnlyOnce) {
  writeVaultFixtures({
      personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A")),
      personalVault(pathOf("b"), "wrapped", "Bert", payloadWithEntry("B")),
  });
  // "b" comes first in the registry and is therefore active, while a std::map yields "a" before
  // "b". The two orders differ, so the fallback meets the active vault again.
  VaultService& service = start({record("b"), record("a")});
  int attempts = 0;
  // Counts attempts by the loading state that an open announces. The subscription is kept in a
  // variable so that the listener stays registered during the unlock.
  platform::Subscription counting = service.addListener([&] {
    if (service.state() == VaultState::loading) ++attempts;
  });
  std::map<std::string, SecretBytes> wrong;
  wrong.emplace("a", SecretBytes(32));
  wrong.emplace("b", SecretBytes(32));

  EXPECT_EQ(failureOf(service.unlockWithStoredKeys(std::move(wrong))),
            "VaultServiceException: Gespeicherter Schlüssel ist ungültig.");
  // Trying "b" as the active vault and then every entry of the map would give three.
  EXPECT_EQ(attempts, 2);  // "b" as the active vault, then "a"
  EXPECT_EQ(service.currentVault()->id, "b");
}

TEST_F(VaultUnlockTest, AFirmVaultOpensWithItsStoredFirmKeyFirst) {
  json answers = writeVaultFixtures({
      personalVault(pathOf("firma"), "wrapped", "Firmenpasswort", payloadWithEntry("Firma")),
  });
  VaultMeta firm = record("firma");
  firm.isFirmVault = true;
  VaultService& service = start({firm});
  // The firm key lies in secure storage under the vault's id, as the base64 text of the password
  // key and not as raw bytes.
  runUntilComplete(secureStorage_.write(
      "brimlode_firm_key_firma",
      SecretBytes::fromText(answers[0]["passwordKeys"][0].get<std::string>())));

  // The map is empty, so the key can have come only from secure storage.
  runUntilComplete(service.unlockWithStoredKeys({}));
  EXPECT_EQ(service.state(), VaultState::unlocked);
  EXPECT_EQ(titleOfFirstEntry(), "Firma");
}

TEST_F(VaultUnlockTest, PendingFirmKeysAreDeletedOnlyForTheVaultTheirKeyNames) {
  writeVaultFixtures({personalVault(pathOf("a"), "wrapped", "Anna", payloadWithEntry("A"))});
  start({record("a")});
  for (const std::string id : {"a", "b", "c"}) {
    runUntilComplete(
        secureStorage_.write("brimlode_firm_key_" + id, SecretBytes::fromText("AAAA")));
  }
  // A request counts only if its value repeats the id in its name. "a" does; "b" names "c"
  // instead, and the one for "c" is not even a string. Neither "b" nor "c" may lose a key through
  // such an entry.
  preferences_.setString("brimlode_pending_firm_delete_a", "a");
  preferences_.setString("brimlode_pending_firm_delete_b", "c");  // names another vault
  preferences_.setInt("brimlode_pending_firm_delete_c", 1);

  // A successful password unlock works off the requests.
  EXPECT_EQ(unlock("Anna"), "");
  ::brimlode::testing::drainMainContext();

  EXPECT_FALSE(runUntilComplete(readFirmVaultKeyOf("a")));
  EXPECT_TRUE(runUntilComplete(readFirmVaultKeyOf("b")));
  EXPECT_TRUE(runUntilComplete(readFirmVaultKeyOf("c")));
  EXPECT_FALSE(preferences_.containsKey("brimlode_pending_firm_delete_a"));
  // Requests that do not match are left in place, not cleaned up along with the valid one.
  EXPECT_TRUE(preferences_.containsKey("brimlode_pending_firm_delete_b"));
  EXPECT_TRUE(preferences_.containsKey("brimlode_pending_firm_delete_c"));

  // An unreachable store keeps the request for the next unlock and fails nothing.
  runUntilComplete(secureStorage_.write("brimlode_firm_key_d", SecretBytes::fromText("AAAA")));
  preferences_.setString("brimlode_pending_firm_delete_d", "d");
  secureStorage_.setAvailable(false);
  // Called directly, without an unlock. runUntilComplete would pass on an exception, so reaching
  // the next line shows that the unreachable store was tolerated.
  runUntilComplete(VaultServiceInternals(*service_).cleanupPendingFirmKeys());
  EXPECT_TRUE(preferences_.containsKey("brimlode_pending_firm_delete_d"));
  secureStorage_.setAvailable(true);
  // The kept request is worked off now that the store answers, and both the key and the request
  // disappear. "d" is not in the registry, so the cleanup goes by the requests and not by the
  // known vaults.
  runUntilComplete(VaultServiceInternals(*service_).cleanupPendingFirmKeys());
  EXPECT_FALSE(preferences_.containsKey("brimlode_pending_firm_delete_d"));
  EXPECT_FALSE(runUntilComplete(readFirmVaultKeyOf("d")));
}

// Reading must not depend on writing: without "vaults.json" and with a full disk an intact vault
// still opens, and the rebuilt registry reaches the disk with the next change.
TEST_F(VaultUnlockTest, AnIntactVaultOpensWhenItsRebuiltRegistryCannotBeWritten) {
  writeVaultFixtures(
      {personalVault(pathOf("default"), "wrapped", "Passwort", payloadWithEntry("Alt"))});
  // start() would write a registry, and this test needs it to be absent, so the service is created
  // and initialised by hand.
  makeService();
  {
    ::brimlode::testing::FailingFileSystem disk(::brimlode::testing::FailingFileSystem::Call::write,
                                                1, ENOSPC);
    // The write fails inside initialize(), which must carry on with the registry it rebuilt in
    // memory from the vault file it found.
    runUntilComplete(service_->initialize());
    EXPECT_EQ(unlock("Passwort"), "");
  }
  EXPECT_EQ(service_->state(), VaultState::unlocked);
  EXPECT_EQ(titleOfFirstEntry(), "Alt");
  EXPECT_EQ(service_->currentVault()->id, "default");
  // Proves that the write really failed; otherwise the test would have shown an ordinary start.
  EXPECT_FALSE(fs::exists(vaultDirectory() / "vaults.json"));

  // The failing disk ended with the block above, so this change writes the whole registry,
  // including the rebuilt record.
  runUntilComplete(service_->renameVault("default", "Privat"));
  EXPECT_EQ(runUntilComplete(loadVaultRegistry()).at(0).name, "Privat");
  EXPECT_TRUE(fs::exists(vaultDirectory() / "vaults.json"));
}

}  // namespace
}  // namespace brimlode::core
