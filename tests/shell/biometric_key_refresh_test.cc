#include "shell/biometric_key_refresh.h"

#include <gtest/gtest.h>

#include "tests/platform/secure_storage_contract.h"
#include "tests/shell/unlock_sequences_test_fixture.h"

namespace brimlode::shell {
namespace {

using namespace brimlode::core;

using namespace std::chrono_literals;
using testing::readText;
using testing::runUntilComplete;

class BiometricKeyRefreshTest : public testing::UnlockSequencesTest {
 protected:
  void refresh() { runUntilComplete(refreshBiometricKeysAfterUnlock(context())); }
};

TEST_F(BiometricKeyRefreshTest, StoresTheKeysOfEveryVaultOnceTheBackgroundUnlockEnded) {
  vault_.unlockedKeys = {{"vault-a", "key-a"}};
  refresh();
  EXPECT_EQ(readText(storage_, kBiometricKeysKey), std::nullopt);  // biometric unlock is off

  enableBiometrics();
  vault_.backgroundUnlockTime = 3s;
  auto done = start(refreshBiometricKeysAfterUnlock(context()));
  vault_.unlockedKeys.emplace("vault-b", "key-b");
  clock_.advanceBy(3s);
  EXPECT_TRUE(*done);
  EXPECT_EQ(readText(storage_, kBiometricKeysKey),
            R"({"vault-a":"a2V5LWE=","vault-b":"a2V5LWI="})");

  // Locked again meanwhile: nothing to store, the stored keys stay.
  vault_.unlockedKeys.clear();
  vault_.backgroundUnlockTime = 0s;
  refresh();
  EXPECT_EQ(readText(storage_, kBiometricKeysKey),
            R"({"vault-a":"a2V5LWE=","vault-b":"a2V5LWI="})");
}

TEST_F(BiometricKeyRefreshTest, BannerFromTheThirdFailureOnUntilARefreshSucceeds) {
  enableBiometrics();
  vault_.unlockedKeys = {{"vault-a", "key-a"}};
  storage_.setAvailable(false);
  // Each unlock replaces the screen, and the refresh ends after the screen has gone.
  for (int unlock = 0; unlock < 2; ++unlock) {
    closeScreen();
    refresh();
    showNewScreen();
  }
  EXPECT_EQ(refreshStatus_.failures(), 2);
  EXPECT_EQ(refreshStatus_.warning(), std::nullopt);
  closeScreen();
  refresh();
  EXPECT_EQ(refreshStatus_.warning(),
            "Biometrische Schlüssel für weitere Tresore konnten nicht aktualisiert werden. Bitte "
            "einmal mit Passwort entsperren oder Biometrie in den Einstellungen neu einrichten.");

  storage_.setAvailable(true);
  refresh();
  EXPECT_EQ(refreshStatus_.failures(), 0);
  EXPECT_EQ(refreshStatus_.warning(), std::nullopt);
}

}  // namespace
}  // namespace brimlode::shell
