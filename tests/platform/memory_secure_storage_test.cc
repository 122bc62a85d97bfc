/*
 * Runs the shared secure storage contract against the in-memory store, then switches the store off
 * and on to check its failure mode.
 */
#include "platform/memory_secure_storage.h"

#include <gtest/gtest.h>

#include "tests/platform/secure_storage_contract.h"

namespace brimlode::platform {
namespace {

TEST(MemorySecureStorageTest, BehavesLikeSecureStorage) {
  MemorySecureStorage storage;
  testing::expectSecureStorageBehaviour(storage);
}

TEST(MemorySecureStorageTest, UnavailableStoreFailsEveryCall) {
  MemorySecureStorage storage;
  testing::writeText(storage, "a", "1");
  storage.setAvailable(false);
  EXPECT_THROW(testing::readText(storage, "a"), SecureStorageError);
  EXPECT_THROW(testing::writeText(storage, "a", "2"), SecureStorageError);
  EXPECT_THROW(testing::runUntilComplete(storage.remove("a")), SecureStorageError);
  EXPECT_THROW(testing::readAllTexts(storage), SecureStorageError);
  storage.setAvailable(true);
  // Reading "1" shows that the refused write of "2" and the refused remove left the entry
  // untouched.
  EXPECT_EQ(testing::readText(storage, "a"), "1");
}

}  // namespace
}  // namespace brimlode::platform
