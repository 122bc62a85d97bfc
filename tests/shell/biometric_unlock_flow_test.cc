#include "shell/biometric_unlock_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/records/exceptions.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/shell/unlock_sequences_test_fixture.h"

namespace brimlode::shell {
namespace {

using namespace brimlode::core;

using namespace std::chrono_literals;
using platform::LocalAuthenticationError;
using testing::runUntilComplete;
using testing::writeText;
using Texts = std::map<std::string, std::string>;

class BiometricUnlockFlowTest : public testing::UnlockSequencesTest {
 protected:
  void storeKeys(const Texts& keys) {
    enableBiometrics();
    runUntilComplete(biometrics_.storeBiometricKeys(testing::keyMap(keys)));
  }
  void runFlow() { runUntilComplete(biometricUnlockFlow(context())); }
};

TEST_F(BiometricUnlockFlowTest, OffOrDeclinedChangesNothing) {
  runFlow();
  EXPECT_TRUE(localAuth_.reasons().empty());
  storeKeys({{"vault-a", "key-a"}});
  localAuth_.setAnswer(false);
  runFlow();
  EXPECT_EQ(localAuth_.reasons().size(), 1u);
  EXPECT_TRUE(vault_.storedKeyMaps.empty());
  EXPECT_EQ(screen_.errorText, std::nullopt);
  EXPECT_FALSE(screen_.busy);
}

TEST_F(BiometricUnlockFlowTest, KeyForTheCurrentVaultOpensWithTheWholeMap) {
  storeKeys({{"vault-a", "key-a"}, {"vault-b", "key-b"}});
  vault_.unlockTime = 1s;
  auto done = start(biometricUnlockFlow(context()));
  EXPECT_TRUE(screen_.busy);
  clock_.advanceBy(1s);
  EXPECT_TRUE(*done);
  EXPECT_EQ(vault_.storedKeyMaps,
            (std::vector<Texts>{{{"vault-a", "key-a"}, {"vault-b", "key-b"}}}));
  EXPECT_FALSE(screen_.busy);
  EXPECT_EQ(screen_.errorText, std::nullopt);
}

TEST_F(BiometricUnlockFlowTest, NoKeyForTheCurrentVaultAsksForThePassword) {
  storeKeys({{"vault-b", "key-b"}});
  runFlow();
  EXPECT_TRUE(vault_.storedKeyMaps.empty());
  EXPECT_EQ(screen_.errorText,
            "Kein Biometrie-Schlüssel für diesen Tresor. Bitte mit Passwort entsperren.");
}

TEST_F(BiometricUnlockFlowTest, OlderSingleKeyOpensTheCurrentVaultWithItsUserId) {
  enableBiometrics();
  writeText(storage_, kLegacyBiometricKeyKey, "b2xk");
  vault_.currentUserId = "member-7";
  runFlow();
  EXPECT_EQ(vault_.storedKeys,
            (std::vector<std::pair<std::string, std::optional<std::string>>>{{"old", "member-7"}}));
}

TEST_F(BiometricUnlockFlowTest, KeysThatNoLongerOpenShakeAndDoNotCount) {
  storeKeys({{"vault-a", "key-a"}});
  vault_.unlockFailure =
      std::make_exception_ptr(VaultServiceException("Gespeicherter Schlüssel ist ungültig."));
  runFlow();
  EXPECT_EQ(screen_.errorText, "Gespeicherter Schlüssel ist ungültig.");
  EXPECT_EQ(screen_.shakes, 1);
  EXPECT_FALSE(screen_.busy);
  EXPECT_EQ(lockout_.failedAttempts(), 0);

  vault_.unlockFailure = std::make_exception_ptr(std::runtime_error("boom"));
  runFlow();
  EXPECT_EQ(screen_.errorText, "Entsperren fehlgeschlagen. Bitte erneut versuchen.");
  EXPECT_EQ(screen_.shakes, 1);
}

TEST_F(BiometricUnlockFlowTest, AuthenticationFailuresShowTheirTextAndHideTheButtonWhenNotSetUp) {
  struct Case {
    std::string code;
    std::string text;
    bool hidesButton;
  };
  const Case cases[] = {
      {"LockedOut",
       "Zu viele fehlgeschlagene Versuche \u2014 Biometrie ist vorübergehend gesperrt. Bitte "
       "versuchen Sie es später erneut oder entsperren Sie mit dem Master-Passwort.",
       false},
      {"PermanentlyLockedOut",
       "Biometrie ist gesperrt. Bitte entsperren Sie das Gerät einmal mit PIN oder Muster oder "
       "verwenden Sie das Master-Passwort.",
       false},
      {"NotAvailable",
       "Biometrie ist auf diesem Gerät nicht verfügbar. Bitte entsperren Sie mit dem "
       "Master-Passwort.",
       true},
      {"NotEnrolled",
       "Keine biometrischen Daten eingerichtet. Bitte richten Sie Fingerabdruck oder "
       "Gesichtserkennung in den Geräteeinstellungen ein und entsperren Sie mit dem "
       "Master-Passwort.",
       true},
      {"PasscodeNotSet",
       "Kein Geräte-Sperrcode eingerichtet. Bitte richten Sie eine Bildschirmsperre in den "
       "Geräteeinstellungen ein und entsperren Sie mit dem Master-Passwort.",
       true},
      {"Other", "Biometrie fehlgeschlagen. Bitte Passwort eingeben.", false},
  };
  storeKeys({{"vault-a", "key-a"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    screen_.biometricButtonHidden = false;
    localAuth_.setError(LocalAuthenticationError(c.code, "x"));
    runFlow();
    EXPECT_EQ(screen_.errorText, c.text);
    EXPECT_EQ(screen_.biometricButtonHidden, c.hidesButton);
  }
}

TEST_F(BiometricUnlockFlowTest, StoreFailureShowsTheGeneralBiometricText) {
  storeKeys({{"vault-a", "key-a"}});
  storage_.setAvailable(false);
  runFlow();
  EXPECT_EQ(screen_.errorText, "Biometrie fehlgeschlagen. Bitte Passwort eingeben.");
}

TEST_F(BiometricUnlockFlowTest, NothingDuringALockoutOrAfterTheScreenWent) {
  storeKeys({{"vault-a", "key-a"}});
  for (int i = 0; i < 5; ++i) lockout_.recordFailure();
  runFlow();
  EXPECT_TRUE(localAuth_.reasons().empty());

  clock_.advanceBy(30s);
  vault_.unlockTime = 1s;
  vault_.unlockFailure =
      std::make_exception_ptr(VaultServiceException("Gespeicherter Schlüssel ist ungültig."));
  auto done = start(biometricUnlockFlow(context()));
  EXPECT_TRUE(screen_.busy);
  closeScreen();
  clock_.advanceBy(1s);
  EXPECT_TRUE(*done);
  EXPECT_EQ(screen_.errorText, std::nullopt);
  EXPECT_EQ(screen_.shakes, 0);
}

}  // namespace
}  // namespace brimlode::shell
