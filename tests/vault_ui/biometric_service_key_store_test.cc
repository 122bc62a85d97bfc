/*
 * Checks the key store adapter on top of a real BiometricService, with fake authentication,
 * in-memory storage and a virtual clock. Keys are written through store_ and read back through
 * biometrics_, so the tests see what was really stored. Authentication age depends only on how far
 * a test advances clock_.
 */
#include "vault_ui/biometric_service_key_store.h"

#include <gtest/gtest.h>

#include "platform/fake_local_authentication.h"
#include "platform/memory_secure_storage.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::vault_ui {
namespace {

using namespace brimlode::core;

using platform::SecretBytes;
using testing::runUntilComplete;
using testing::secretText;

class BiometricServiceKeyStoreTest : public ::testing::Test {
 protected:
  std::map<std::string, std::string> loadedTexts() {
    std::map<std::string, std::string> texts;
    std::optional<BiometricKeyMap> keys = runUntilComplete(biometrics_.loadBiometricKeys());
    // value() throws if no keys were loaded, so a missing map fails the test instead of passing as
    // an empty one.
    for (const auto& [id, key] : keys.value()) texts.emplace(id, secretText(key));
    return texts;
  }
  bool storeWithFreshProof(const std::string& key) {
    return runUntilComplete(store_.storeBiometricKeyWithFreshProof(SecretBytes::fromText(key)));
  }

  // The order matters: biometrics_ is built from the three members above it, and store_ from
  // biometrics_.
  testing::VirtualClock clock_;
  platform::FakeLocalAuthentication localAuth_;
  platform::MemorySecureStorage storage_;
  BiometricService biometrics_{localAuth_, storage_, clock_};
  BiometricServiceKeyStore store_{biometrics_};
};

TEST_F(BiometricServiceKeyStoreTest, TheSingleKeyNeedsAnAuthenticationOfTheLastThirtySeconds) {
  EXPECT_FALSE(storeWithFreshProof("ohne Beweis"));
  EXPECT_FALSE(runUntilComplete(store_.isBiometricUnlockEnabled()));

  ASSERT_TRUE(runUntilComplete(biometrics_.authenticate()));
  // The limit is inclusive: 31 s after the authentication the key is refused, exactly 30 s after
  // it is accepted.
  clock_.advanceBy(std::chrono::seconds(31));
  EXPECT_FALSE(storeWithFreshProof("zu spät"));

  ASSERT_TRUE(runUntilComplete(biometrics_.authenticate()));
  clock_.advanceBy(std::chrono::seconds(30));
  EXPECT_TRUE(storeWithFreshProof("passwort-schlüssel"));
  EXPECT_TRUE(runUntilComplete(store_.isBiometricUnlockEnabled()));
  // The single key ends up under the id "default".
  EXPECT_EQ(loadedTexts(), (std::map<std::string, std::string>{{"default", "passwort-schlüssel"}}));
}

TEST_F(BiometricServiceKeyStoreTest, TheKeysOfTheOpenVaultsReplaceTheStoredOnes) {
  ASSERT_TRUE(runUntilComplete(biometrics_.authenticate()));
  // "alt" is stored first, under "default", so finding "eins" there shows a replacement and not
  // just an addition.
  ASSERT_TRUE(storeWithFreshProof("alt"));
  std::map<std::string, SecretBytes> keys;
  keys.emplace("default", SecretBytes::fromText("eins"));
  keys.emplace("loyw3v28", SecretBytes::fromText("zwei"));
  runUntilComplete(store_.storeBiometricKeys(keys));
  EXPECT_EQ(loadedTexts(),
            (std::map<std::string, std::string>{{"default", "eins"}, {"loyw3v28", "zwei"}}));
}

}  // namespace
}  // namespace brimlode::vault_ui
