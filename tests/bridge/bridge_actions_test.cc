/*
 * Drives a running BrowserBridge over real WebSocket connections and checks what its unlock and
 * data actions answer. The fixture makes an unlocked vault with five entries, starts the bridge on
 * a clock that the tests move by hand, and reads the connection token from the bridge's info file.
 * Tests then send JSON requests through SoupClient and compare the reply's data or error text.
 * Service, lockout, keyring and clock are shared with the bridge, so a test can lock the vault or
 * let time pass without a request. token_ belongs to the bridge started last, so whoever starts
 * another one must read it again before calling.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/bridge_info_file.h"
#include "bridge/browser_bridge.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/fake_local_authentication.h"
#include "platform/libsecret_storage.h"
#include "shell/password_unlock.h"
#include "shell/unlock_session.h"
#include "tests/bridge/bridge_test_clients.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/shell/unlock_fakes.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/python_script.h"

namespace brimlode::bridge {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testing::kMasterPassword;
using testing::runUntilComplete;
using testing::SoupClient;

// The RFC 6238 secret "12345678901234567890" in Base32.
constexpr char kRfcSecret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

core::VaultEntry entry(std::string title, std::optional<std::string> website) {
  core::VaultEntry made;
  // Built before the move below takes the text out of title. "Alpha" gives "id-Alpha", the form
  // the tests send as entryId.
  made.id = "id-" + title;
  made.title = std::move(title);
  made.website = std::move(website);
  return made;
}

// Passes the period on unchecked, so that addEntries() can store a configuration with period 0.
core::TotpConfig totp(std::string secret, int64_t period, int64_t digits = 6,
                      std::string algorithm = "SHA1") {
  core::TotpConfig config;
  config.secret = std::move(secret);
  config.period = period;
  config.digits = digits;
  config.algorithm = std::move(algorithm);
  return config;
}

class BridgeActionsTest : public testing::VaultServiceTest {
 protected:
  // The bridge starts last, on a vault that already holds its entries and settings.
  void SetUp() override {
    // The vault as the program finds it at start-up: in the registry, unlocked.
    createVault();
    service_ = makeService();
    runUntilComplete(service_->initialize());
    runUntilComplete(
        service_->unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
    // The settings are read through vaultData() next, so a failed unlock has to end SetUp() here;
    // gtest then skips the test body.
    ASSERT_TRUE(service_->currentVault());
    // The bridge's times run far past the vault's own auto-lock.
    core::VaultSettings settings = service_->vaultData()->settings;
    // Zero turns the auto-lock off. The idle test advances by 901 s and still expects an open
    // vault, which a running auto-lock could spoil.
    settings.autoLockMinutes = 0;
    runUntilComplete(service_->updateSettings(settings));
    addEntries();
    startBridge(bridge_, lockout_);
  }
  // The keyring outlives the fixture, and schema_ differs only by process, so a count left behind
  // would reach the next test run by the same process.
  void TearDown() override { runUntilComplete(core::clearUnlockLockout(keyring_)); }

  // Each entry covers a case: Alpha has all credentials, Beta has an email but neither username
  // nor password, Gamma belongs to another site, and the last two have OTP settings from which no
  // code can be made. Gamma stands between Alpha and Beta, so a domain lookup has to skip over it.
  void addEntries() {
    core::VaultEntry alpha = entry("Alpha", "https://www.example.com/login");
    alpha.username = "alice";
    alpha.password = "pw-alpha";
    alpha.email = "alice@example.com";
    // Eight digits and SHA256 both differ from the defaults of totp(), so a code that ignored the
    // entry's own settings would not match the reference.
    alpha.otp = totp(kRfcSecret, 30, 8, "SHA256");
    core::VaultEntry beta = entry("Beta", "login.example.com");
    beta.email = "beta@example.com";
    beta.iconBase64 = "aWNvbg==";
    core::VaultEntry zeroPeriod = entry("Null", std::nullopt);
    zeroPeriod.otp = totp(kRfcSecret, 0);
    core::VaultEntry badSecret = entry("Kaputt", std::nullopt);
    badSecret.otp = totp("!!!!", 30);
    for (core::VaultEntry& made :
         std::vector{alpha, entry("Gamma", "other.org"), beta, zeroPeriod, badSecret}) {
      runUntilComplete(service_->addEntry(service_->currentVaultId(), std::move(made)));
    }
  }

  // The null argument leaves the bridge without biometrics; the tests that need them start their
  // own bridge.
  void startBridge(BrowserBridge& bridge, core::UnlockLockout& lockout) {
    runUntilComplete(bridge.start(*service_, nullptr, lockout));
    ASSERT_TRUE(bridge.isRunning());
    // Read only after start() has finished, as the bridge writes the file while starting. From
    // here on request() uses this bridge's token.
    token_ = Json::parse(testing::readFileText(bridgeInfoFilePath()))["token"];
  }

  // The action doubles as the id, which lets call() check that the reply belongs to its request.
  Json request(const std::string& action, const Json& params = Json::object()) const {
    return {{"id", action}, {"action", action}, {"token", token_}, {"params", params}};
  }
  // The reply's data, or its error text.
  Json call(SoupClient& client, const std::string& action, const Json& params = Json::object()) {
    const Json reply = client.request(request(action, params));
    EXPECT_EQ(reply["id"], action);
    // A refused password still counts as a successful request: the reply says success true and its
    // data holds the inner success false that wrong() and lockedOut() describe. Error text comes
    // back for requests that are not carried out, such as one without a password.
    return reply["success"] == true ? reply["data"] : reply["error"];
  }
  Json unlock(SoupClient& client, const std::string& password) {
    return call(client, "unlock", {{"password", password}});
  }
  // Counts down from five: the first failure leaves 4, the fifth leaves 0 and starts the lockout.
  static Json wrong(int attemptsLeft) {
    return {{"success", false}, {"error", "Falsches Passwort"}, {"attemptsLeft", attemptsLeft}};
  }
  // The seconds are what remains, not the full length: 10 s into a lockout of 30 s the answer says
  // 20, in the text as well as in the number.
  static Json lockedOut(int seconds) {
    return {
        {"success", false},
        {"error", "Zu viele Fehlversuche. Gesperrt für " + std::to_string(seconds) + " Sekunden."},
        {"lockedOut", true},
        {"retryAfterSeconds", seconds}};
  }
  // Asks the keyring itself instead of lockout_, so it shows what has really been written; nullopt
  // means that nothing is stored under the key.
  std::optional<std::string> stored(const char* key) {
    std::optional<platform::SecretBytes> value = runUntilComplete(keyring_.read(key));
    if (!value) return std::nullopt;
    return std::string(value->textView());
  }

  // The order of these members matters: keyring_ is built from schema_ and lockout_ from keyring_.
  // Destruction runs the other way, so bridge_ goes before the lockout it was started with.
  const std::string schema_ = "org.example.BridgeActionsTest" + std::to_string(getpid());
  platform::LibsecretStorage keyring_{schema_};
  // One fake clock fills both clock parameters, here and in the bridge, so a single advanceBy()
  // moves them together.
  core::UnlockLockout lockout_{keyring_, clock_, clock_};
  testing::TempDir programDirectory_;
  BrowserBridge bridge_{clock_, clock_, programDirectory_.path()};
  std::string token_;
};

// Five failures bring a lockout of 30 s, and one more after it has run out brings 60 s. A second
// lockout object on the same keyring stands for the restarted program.
TEST_F(BridgeActionsTest, WrongPasswordsLockOutTheBridgeAcrossARestart) {
  service_->lockAll();
  SoupClient extension(*bridge_.port());
  for (int left : {4, 3, 2, 1, 0}) EXPECT_EQ(unlock(extension, "falsch"), wrong(left));
  EXPECT_EQ(unlock(extension, kMasterPassword), lockedOut(30)) << "not even the right one";
  EXPECT_EQ(lockout_.failedAttempts(), 5);
  EXPECT_FALSE(service_->isUnlocked());

  // A new run reads the lockout back; the store outside the program holds the count. The
  // program ends only once its writes have, so the test waits for them as it does.
  runUntilComplete(lockout_.writesSettled());
  core::UnlockLockout restarted(keyring_, clock_, clock_);
  BrowserBridge again(clock_, clock_, programDirectory_.path());
  startBridge(again, restarted);
  SoupClient later(*again.port());
  clock_.advanceBy(10s);
  // The restarted run keeps the old end time: 10 of the 30 s are gone, so 20 remain. Had the
  // restart begun the lockout anew, this would be 30.
  EXPECT_EQ(unlock(later, "falsch"), lockedOut(20));
  const std::string count = testing::runDebianPython(
      BRIMLODE_SOURCE_DIR "/tests/bridge/secret_lookup.py",
      Json{{"schema", schema_}, {"key", core::kUnlockFailedAttemptsKey}}.dump());
  EXPECT_EQ(count, "5");

  // 10 s and 21 s make 31, just past the lockout. Its end does not give back the five attempts, so
  // the next failure leaves 0 again and locks at once, now for 60 s.
  clock_.advanceBy(21s);
  EXPECT_EQ(unlock(later, "falsch"), wrong(0));
  EXPECT_EQ(unlock(later, "falsch"), lockedOut(60));
  // Exactly the 60 s are enough; the lockout no longer holds at its end time.
  clock_.advanceBy(60s);
  EXPECT_EQ(unlock(later, kMasterPassword), (Json{{"success", true}}));
  EXPECT_TRUE(service_->isUnlocked());
  // The right password clears both keyring items, but the writes finish later than the reply, so
  // reading without this wait could still find them.
  runUntilComplete(restarted.writesSettled());
  EXPECT_EQ(stored(core::kUnlockFailedAttemptsKey), std::nullopt);
  EXPECT_EQ(stored(core::kUnlockLockoutUntilKey), std::nullopt);
  // An empty password is treated like a missing one: it gets an error text, not an answer with
  // attemptsLeft.
  EXPECT_EQ(unlock(later, ""), "Passwort fehlt");
  EXPECT_EQ(call(later, "unlock"), "Passwort fehlt");
}

TEST_F(BridgeActionsTest, OverlappingUnlocksTakeTurnsAndTheLockoutIsTheUnlockScreens) {
  service_->lockAll();
  SoupClient extension(*bridge_.port());
  // send() does not wait and the main loop does not turn between the calls, so all 20 requests are
  // on their way before the first answer is read.
  for (int i = 0; i < 20; ++i) extension.send(request("unlock", {{"password", "falsch"}}).dump());
  testing::iterateMainContextWhile([&] { return extension.replies().size() < 20; });
  std::vector<Json> answers;
  for (const Json& reply : extension.replies()) answers.push_back(reply["data"]);
  const std::vector<Json> first(answers.begin(), answers.begin() + 5);
  // Strictly falling numbers show that each attempt was counted before the next was judged.
  // Attempts running side by side could report the same number twice or let a sixth through.
  EXPECT_EQ(first, (std::vector{wrong(4), wrong(3), wrong(2), wrong(1), wrong(0)}));
  for (size_t i = 5; i < answers.size(); ++i) EXPECT_EQ(answers[i], lockedOut(30)) << i;
  EXPECT_EQ(lockout_.failedAttempts(), 5) << "no attempt ran after the fifth";

  // Failures on the unlock screen count on the same lockout, and the bridge's lock it out.
  clock_.advanceBy(31s);
  // The 31 s end the lockout, and the recorded success sets the count back to zero, so the unlock
  // screen starts with all five attempts.
  runUntilComplete(lockout_.recordSuccess());
  platform::FakeLocalAuthentication localAuthentication;
  core::BiometricService biometrics(localAuthentication, keyring_, clock_);
  shell::UnlockSession session(*service_);
  shell::BiometricRefreshStatus refreshStatus;
  testing::FakeUnlockScreen screen;
  // The attempts get only a weak handle on this token, so it has to live until the last of them is
  // over.
  platform::LivenessToken shown;
  const auto onTheUnlockScreen = [&](const std::string& password) {
    runUntilComplete(shell::attemptPasswordUnlock(
        {session.vaultAccess(), biometrics, screen, lockout_, refreshStatus, shown.weak()},
        platform::SecretBytes::fromText(password)));
  };
  for (int i = 0; i < 4; ++i) onTheUnlockScreen("falsch");
  // Four failures on the screen and this one through the bridge make five, hence 0 left.
  EXPECT_EQ(unlock(extension, "falsch"), wrong(0));
  onTheUnlockScreen(kMasterPassword);
  EXPECT_FALSE(service_->isUnlocked()) << "the screen is locked out too";
  EXPECT_EQ(unlock(extension, kMasterPassword), lockedOut(30));
}

// The vault is open from SetUp(), yet the connection is not admitted: an open vault and an
// admitted connection are separate states, and only the second is missing here.
TEST_F(BridgeActionsTest, UnlockedInTheAppAWrongPasswordChangesNothingAndTheRightOneAdmits) {
  SoupClient extension(*bridge_.port());
  EXPECT_EQ(call(extension, "getEntriesForDomain", {{"domain", "example.com"}}),
            "Verbindung erfordert erneute Entsperrung");
  EXPECT_EQ(unlock(extension, "falsch"), wrong(4));
  EXPECT_TRUE(service_->isUnlocked());
  // Checking a wrong password against an open vault must leave the key in use alone, or the app
  // would lose access to its data.
  EXPECT_NE(service_->vaultKey(), nullptr);
  EXPECT_EQ(call(extension, "getCredentials", {{"entryId", "id-Alpha"}}),
            "Verbindung erfordert erneute Entsperrung");
  EXPECT_EQ(unlock(extension, kMasterPassword), (Json{{"success", true}}));
  // The right password also clears the one failure counted above.
  EXPECT_EQ(lockout_.failedAttempts(), 0);
  EXPECT_TRUE(service_->isUnlocked());
  EXPECT_EQ(call(extension, "getCredentials", {{"entryId", "id-Alpha"}})["password"], "pw-alpha");
}

TEST_F(BridgeActionsTest, TheDataActionsServeTheShownVaultsToAnUnlockedConnection) {
  // A second vault, open but not shown, with an entry for the same site.
  testing::FakeFirmVaultCreator firmVaults;
  // A copy, because currentVault() names another vault after the switch below.
  const core::VaultMeta first = *service_->currentVault();
  const core::VaultMeta hidden = runUntilComplete(service_->addVault("Zweit", false, firmVaults));

  runUntilComplete(service_->switchVault(hidden));

  // Its website would match the lookup for example.com, so its absence from the result shows that
  // only the shown vault is searched.
  runUntilComplete(service_->addEntry(hidden.id, entry("Versteckt", "example.com")));
  runUntilComplete(service_->switchVault(first));
  ASSERT_TRUE(service_->isVaultUnlocked(hidden.id));

  SoupClient extension(*bridge_.port());
  service_->lockAll();
  EXPECT_EQ(call(extension, "getEntriesForDomain", {{"domain", "example.com"}}),
            "Tresor ist gesperrt");
  ASSERT_EQ(unlock(extension, kMasterPassword), (Json{{"success", true}}));
  // The unlock reply can come before the other vaults are open. Without this wait the hidden entry
  // might be missing merely because its vault was still locked.
  runUntilComplete(service_->waitForBackgroundUnlock());
  ASSERT_TRUE(service_->isVaultUnlocked(hidden.id));

  EXPECT_EQ(
      call(extension, "getEntriesForDomain", {{"domain", "example.com"}}).dump(),
      R"({"entries":[)"
      R"({"id":"id-Alpha","title":"Alpha","username":"alice","hasPassword":true,"hasTotp":true,"iconBase64":null},)"
      R"({"id":"id-Beta","title":"Beta","username":"beta@example.com","hasPassword":false,"hasTotp":false,"iconBase64":"aWNvbg=="}]})");
  EXPECT_EQ(call(extension, "getCredentials", {{"entryId", "id-Alpha"}}).dump(),
            R"({"username":"alice","password":"pw-alpha","email":"alice@example.com"})");
  // Unlike the list, the credentials do not put the email in place of a missing username: absent
  // values come as empty strings.
  EXPECT_EQ(call(extension, "getCredentials", {{"entryId", "id-Beta"}}).dump(),
            R"({"username":"","password":"","email":"beta@example.com"})");

  // Whole seconds, as the reference script takes them. The clock stands still during the test, so
  // the bridge and the script work with the same time.
  const int64_t now = clock_.nowMicros() / 1'000'000;
  const Json code = call(extension, "generateTotp", {{"entryId", "id-Alpha"}});
  EXPECT_EQ(code["code"],
            testing::runDebianPython(BRIMLODE_SOURCE_DIR "/tests/bridge/totp_reference.py",
                                     Json{{"secret", kRfcSecret},
                                          {"time", now},
                                          {"period", 30},
                                          {"digits", 8},
                                          {"algorithm", "SHA256"}}
                                         .dump()));
  // Seconds until the code changes: at time 95 with a period of 30, 95 % 30 is 5 and 25 remain. At
  // the start of a period it is 30, so it never reaches 0.
  EXPECT_EQ(code["remaining"], 30 - now % 30);
  EXPECT_EQ(code["period"], 30);

  struct Refusal {
    const char* action;
    Json params;
    const char* error;
  };
  // An entry in the hidden vault gets the same text as an unknown id, so the reply does not reveal
  // that it exists. Likewise a missing OTP configuration, a period of 0 and an unusable secret all
  // share one text.
  const Refusal refusals[] = {
      {"getEntriesForDomain", Json::object(), "Domain fehlt"},
      {"getEntriesForDomain", {{"domain", ""}}, "Domain fehlt"},
      {"getCredentials", Json::object(), "entryId fehlt"},
      {"getCredentials", {{"entryId", "gibt-es-nicht"}}, "Eintrag nicht gefunden"},
      {"getCredentials", {{"entryId", "id-Versteckt"}}, "Eintrag nicht gefunden"},
      {"generateTotp", Json::object(), "entryId fehlt"},
      {"generateTotp",
       {{"entryId", "gibt-es-nicht"}},
       "Eintrag oder OTP-Konfiguration nicht gefunden"},
      {"generateTotp", {{"entryId", "id-Beta"}}, "Eintrag oder OTP-Konfiguration nicht gefunden"},
      {"generateTotp", {{"entryId", "id-Null"}}, "Eintrag oder OTP-Konfiguration nicht gefunden"},
      {"generateTotp", {{"entryId", "id-Kaputt"}}, "Eintrag oder OTP-Konfiguration nicht gefunden"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(std::string(refusal.action) + " " + refusal.params.dump());
    EXPECT_EQ(call(extension, refusal.action, refusal.params), refusal.error);
  }
}

TEST_F(BridgeActionsTest, ANewConnectionIsAdmittedOnlyWithinFiveMinutesOfBridgeUse) {
  SoupClient first(*bridge_.port());
  ASSERT_EQ(unlock(first, kMasterPassword), (Json{{"success", true}}));
  // Exactly 300 s still lies within the five minutes, so the new connection is served without an
  // unlock of its own.
  clock_.advanceBy(300s);
  SoupClient soon(*bridge_.port());
  EXPECT_EQ(call(soon, "getEntriesForDomain", {{"domain", "other.org"}})["entries"][0]["title"],
            "Gamma");
  // One second more than the five minutes, even when counted from the request just made.
  clock_.advanceBy(301s);
  SoupClient late(*bridge_.port());
  EXPECT_EQ(call(late, "getEntriesForDomain", {{"domain", "other.org"}}),
            "Verbindung erfordert erneute Entsperrung");
}

TEST_F(BridgeActionsTest, FifteenMinutesWithoutBridgeUseLockEverythingAndCloseEveryConnection) {
  SoupClient extension(*bridge_.port());
  SoupClient silent(*bridge_.port());
  ASSERT_EQ(unlock(extension, kMasterPassword), (Json{{"success", true}}));
  // A client may count as connected before the bridge has registered it. Both must be known to the
  // bridge, as both are expected to get the push later.
  testing::iterateMainContextWhile([&] { return bridge_.connectionCount() < 2; });

  // Past the idle time, before the next check: the gate itself locks.
  clock_.advanceBy(901s);
  // The limit is 900 s. The check at that very moment does not yet find it exceeded, and the next
  // one comes at 960 s.
  EXPECT_TRUE(service_->isUnlocked()) << "the checks at full minutes found no idleness";
  EXPECT_EQ(call(extension, "getCredentials", {{"entryId", "id-Alpha"}}),
            "Sitzung abgelaufen \u2014 App erneut entsperren");
  EXPECT_FALSE(service_->isUnlocked());

  // Opened again on the service itself, which is no bridge use, so the idle time still runs from
  // the first unlock. The check then has an open vault to lock: 901 s and 59 s make 960.
  runUntilComplete(service_->unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
  clock_.advanceBy(59s);  // the check at 960 s
  const std::string expired =
      R"({"type":"push","event":"sessionExpired","data":{"reason":"idle_timeout","timeoutMinutes":15}})";
  testing::iterateMainContextWhile([&] { return !extension.isClosed() || !silent.isClosed(); });
  for (SoupClient* client : {&extension, &silent}) {
    ASSERT_FALSE(client->received.empty());
    // The push is the last frame before the close, so a client learns the reason before it loses
    // the connection.
    EXPECT_EQ(client->received.back(), expired);
    EXPECT_EQ(client->closeCode(), 1000);
    EXPECT_EQ(client->closeReason(), "Session expired");
  }
  EXPECT_EQ(silent.received.size(), 1u) << "no pushes of the vault before the token";
  EXPECT_FALSE(service_->isUnlocked());
  EXPECT_EQ(bridge_.connectionCount(), 0u);
  SoupClient next(*bridge_.port());
  EXPECT_EQ(call(next, "getEntriesForDomain", {{"domain", "example.com"}}), "Tresor ist gesperrt");
}

// Counts the raises of the program's window.
struct CountingRaiser final : WindowRaiser {
  platform::Task<void> raise() override {
    ++raised;
    co_return;
  }
  int raised = 0;
};

TEST_F(BridgeActionsTest, BiometricUnlockOpensWithTheStoredKeysUnderTheOneLockoutWithoutCounting) {
  SoupClient plain(*bridge_.port());
  // This client talks to the fixture's bridge, which was started without biometrics.
  EXPECT_EQ(call(plain, "unlockBiometric"), "Biometrie nicht verfügbar");

  platform::FakeLocalAuthentication localAuthentication;
  core::BiometricService biometrics(localAuthentication, keyring_, clock_);
  // Has to come before lockAll() below, since both the password key and the vault keys are taken
  // from the open service.
  ASSERT_TRUE(runUntilComplete(biometrics.enableBiometricUnlock(*service_->passwordKeyCopy())));
  runUntilComplete(biometrics.storeBiometricKeys(service_->unlockedPasswordKeys()));
  CountingRaiser raiser;
  BrowserBridge withBiometrics(clock_, clock_, programDirectory_.path());
  withBiometrics.setWindowRaiser(&raiser);
  // Not done through startBridge(), which passes no biometrics; the new token is therefore read
  // here by hand.
  runUntilComplete(withBiometrics.start(*service_, &biometrics, lockout_));
  token_ = Json::parse(testing::readFileText(bridgeInfoFilePath()))["token"];
  SoupClient extension(*withBiometrics.port());
  const Json failed = {{"success", false}, {"error", "Biometrie fehlgeschlagen"}};

  service_->lockAll();
  for (int left : {4, 3}) EXPECT_EQ(unlock(extension, "falsch"), wrong(left));
  localAuthentication.setAnswer(false);
  EXPECT_EQ(call(extension, "unlockBiometric"), failed);
  EXPECT_FALSE(service_->isUnlocked());
  localAuthentication.setAnswer(true);
  EXPECT_EQ(call(extension, "unlockBiometric"), (Json{{"success", true}}));
  EXPECT_TRUE(service_->isUnlocked());
  // One raise for each biometric request to this bridge, the refused one included.
  EXPECT_EQ(raiser.raised, 2);
  EXPECT_EQ(call(extension, "getCredentials", {{"entryId", "id-Alpha"}})["password"], "pw-alpha");
  EXPECT_EQ(lockout_.failedAttempts(), 2) << "biometrics neither count nor reset";

  // Unlocked in the app, a key that no longer fits is refused and the open vault stays open.
  clock_.advanceBy(301s);
  // More than five minutes after the last use, so this connection is not admitted on the strength
  // of the earlier one.
  SoupClient stale(*withBiometrics.port());
  core::BiometricKeyMap staleKeys;
  // Well formed in length but not the vault's key: authentication succeeds and the refusal comes
  // from the key.
  staleKeys.emplace(service_->currentVaultId(),
                    platform::SecretBytes::fromText(std::string(32, 'x')));
  runUntilComplete(biometrics.storeBiometricKeys(staleKeys));
  EXPECT_EQ(call(stale, "unlockBiometric"), failed);
  EXPECT_TRUE(service_->isUnlocked());
  EXPECT_NE(service_->vaultKey(), nullptr);
  EXPECT_EQ(call(stale, "getCredentials", {{"entryId", "id-Alpha"}}),
            "Verbindung erfordert erneute Entsperrung");

  // While the lockout runs nobody is asked to authenticate.
  for (int left : {2, 1, 0}) EXPECT_EQ(unlock(extension, "falsch"), wrong(left));
  // The number of prompts so far. It must not grow, which shows that the lockout is checked before
  // the user is asked.
  const size_t asked = localAuthentication.reasons().size();
  EXPECT_EQ(call(stale, "unlockBiometric"), lockedOut(30));
  EXPECT_EQ(localAuthentication.reasons().size(), asked);
  // The two failures from the start and the three just made; the locked-out request adds none.
  EXPECT_EQ(lockout_.failedAttempts(), 5);
}

}  // namespace
}  // namespace brimlode::bridge
