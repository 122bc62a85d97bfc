// Firm-vault keys in the Secret Service of the test session (gnome-keyring).

#include "core/unlock/firm_vault_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/base64.h"
#include "platform/libsecret_storage.h"
#include "platform/preferences.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::core {
namespace {

using ::brimlode::testing::runUntilComplete;
using platform::SecretBytes;

// Stores one well-formed and one malformed key under the prefix "brimlode_firm_key_" plus the
// vault id, reads them through readFirmVaultKey, then marks both for deletion and runs the
// cleanup. The entries are written directly, so the test also pins the names and the base64 form
// used in the keyring.
TEST(FirmVaultKeysTest, KeysAreReadAndDeletedInTheKeyring) {
  ::brimlode::testing::TempHome home;
  // Cases run in parallel against one keyring: a schema of this process's own.
  platform::LibsecretStorage keyring("org.example.FirmKeyTest" + std::to_string(getpid()));
  platform::Preferences preferences(home.dataHome() / "preferences-test.json");
  const std::vector<uint8_t> key(32, 0xA5);
  runUntilComplete(
      keyring.write("brimlode_firm_key_firma", SecretBytes::fromText(platform::base64Encode(key))));
  runUntilComplete(keyring.write("brimlode_firm_key_kaputt", SecretBytes::fromText("kein base64")));

  std::optional<SecretBytes> stored = runUntilComplete(readFirmVaultKey(keyring, "firma"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::vector<uint8_t>(stored->view().begin(), stored->view().end()), key);
  // An undecodable entry and an absent one are both expected to read as no key, without an
  // exception.
  EXPECT_FALSE(runUntilComplete(readFirmVaultKey(keyring, "kaputt")));
  EXPECT_FALSE(runUntilComplete(readFirmVaultKey(keyring, "fehlt")));

  // A mark consists of the prefix plus the vault id, with the id again as its value.
  preferences.setString("brimlode_pending_firm_delete_firma", "firma");
  preferences.setString("brimlode_pending_firm_delete_kaputt", "kaputt");
  runUntilComplete(cleanupPendingFirmKeys(keyring, preferences));
  EXPECT_FALSE(runUntilComplete(keyring.read("brimlode_firm_key_firma")));
  // The malformed key must go as well: cleanup may not depend on the key being readable. The marks
  // go with the keys, so nothing stays pending.
  EXPECT_FALSE(runUntilComplete(keyring.read("brimlode_firm_key_kaputt")));
  EXPECT_TRUE(preferences.keysWithPrefix("brimlode_pending_firm_delete_").empty());
}

}  // namespace
}  // namespace brimlode::core
