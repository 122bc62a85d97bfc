#include "platform/libsecret_storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/application_id.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/temp_home.h"

namespace brimlode::platform {
namespace {

// These cases talk to the gnome-keyring of the test session. Cases run in parallel against the
// one keyring, so each uses a schema (application id) of its own.
std::string uniqueApplicationId(const std::string& name) {
  return "org.example.KeyringTest" + name + "P" + std::to_string(getpid());
}

TEST(LibsecretStorageTest, BehavesLikeSecureStorageAgainstTheKeyring) {
  setApplicationId(uniqueApplicationId("Contract"));
  LibsecretStorage storage;
  testing::expectSecureStorageBehaviour(storage);
}

TEST(LibsecretStorageTest, EntriesOfAnotherApplicationStaySeparate) {
  LibsecretStorage ours(uniqueApplicationId("Ours"));
  LibsecretStorage theirs(uniqueApplicationId("Theirs"));
  testing::writeText(ours, "brimlode_biometric_enabled", "true");
  testing::writeText(theirs, "brimlode_biometric_enabled", "false");
  testing::writeText(theirs, "other", "x");

  EXPECT_EQ(testing::readText(ours, "brimlode_biometric_enabled"), "true");
  EXPECT_EQ(testing::readAllTexts(ours),
            (std::map<std::string, std::string>{{"brimlode_biometric_enabled", "true"}}));
  testing::runUntilComplete(theirs.remove("brimlode_biometric_enabled"));
  EXPECT_EQ(testing::readText(ours, "brimlode_biometric_enabled"), "true");
}

TEST(LibsecretStorageTest, KeysTheKeyringCannotNameAreRefused) {
  LibsecretStorage storage(uniqueApplicationId("BadKeys"));
  testing::writeText(storage, "a", "kept");
  // A zero byte would cut the key to "a"; malformed UTF-8 would leave the call hanging.
  for (const std::string& key : {std::string("a\0b", 3), std::string("a\xff")}) {
    SCOPED_TRACE(key);
    ASSERT_THROW(testing::readText(storage, key), SecureStorageError);
    ASSERT_THROW(testing::writeText(storage, key, "x"), SecureStorageError);
    ASSERT_THROW(testing::runUntilComplete(storage.remove(key)), SecureStorageError);
  }
  EXPECT_EQ(testing::readAllTexts(storage), (std::map<std::string, std::string>{{"a", "kept"}}));
}

TEST(LibsecretStorageTest, UnreachableServiceFailsWithAClearError) {
  testing::TempDir dir;
  // Before the first bus connection of this process: a session bus that does not exist.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir.path() / "no-bus").string()).c_str(), 1);
  LibsecretStorage storage(uniqueApplicationId("Unreachable"));
  try {
    testing::readText(storage, "unlock_failed_attempts");
    FAIL() << "read succeeded without a session bus";
  } catch (const SecureStorageError& error) {
    EXPECT_TRUE(
        error.message().starts_with("Der sichere Speicher (Secret Service) ist nicht erreichbar: "))
        << error.message();
  }
  EXPECT_THROW(testing::writeText(storage, "a", "1"), SecureStorageError);
}

}  // namespace
}  // namespace brimlode::platform
