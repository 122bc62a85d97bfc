/*
 * Runs the cloud client on libsecret storage to check that a session's values are written there,
 * are updated by a load and are gone after a logout. Each test signs in, reads the entries back
 * through the same storage object and ends with a logout, which also leaves no entries behind for
 * the next run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "cloud/cloud_api_client.h"
#include "platform/libsecret_storage.h"
#include "tests/fakes/fake_cloud_test.h"

namespace brimlode::cloud {
namespace {

using testing::readText;
using testing::writeText;

using CloudSessionKeyringTest = testing::FakeCloudTest;

TEST_F(CloudSessionKeyringTest, TheSessionKeysLiveInTheKeyring) {
  // The process id keeps the entries of parallel runs apart; otherwise the check for an empty
  // keyring at the end could meet another run's entries.
  platform::LibsecretStorage keyring("org.example.CloudSessionTest" + std::to_string(getpid()));
  std::unique_ptr<CloudApiClient> client = makeClient(keyring, endpoint());
  signIn(*client, keyring, "ak", "rk");
  writeText(keyring, kCloudEmailKey, "a@b.de");
  writeText(keyring, kCloudUserIdKey, "u1");
  writeText(keyring, kCloudPendingEmailKey, "neu@b.de");
  testing::runUntilComplete(client->loadSession());
  EXPECT_EQ(readText(keyring, kCloudEmailKey), "neu@b.de");
  EXPECT_EQ(readText(keyring, kCloudPendingEmailKey), std::nullopt);

  testing::runUntilComplete(client->logout());
  EXPECT_TRUE(testing::readAllTexts(keyring).empty());
}

TEST_F(CloudSessionKeyringTest, ASignInStoresTheSessionInTheKeyring) {
  platform::LibsecretStorage keyring("org.example.CloudSignInTest" + std::to_string(getpid()));
  std::unique_ptr<CloudApiClient> client = makeClient(keyring, endpoint());
  fake_.addAccount("a@b.de", "pw", "u1");
  testing::runUntilComplete(client->login("a@b.de", platform::SecretBytes::fromText("pw")));
  std::map<std::string, std::string> stored = testing::readAllTexts(keyring);
  EXPECT_EQ(stored.at(kCloudEmailKey), "a@b.de");
  EXPECT_EQ(stored.at(kCloudUserIdKey), "u1");
  // The fake issues the tokens at sign-in, so the test asks it whether they are live instead of
  // comparing fixed texts.
  EXPECT_TRUE(fake_.isLiveAccessToken(stored.at(kCloudTokenKey)));
  EXPECT_TRUE(fake_.isLiveRefreshToken(stored.at(kCloudRefreshTokenKey)));
  testing::runUntilComplete(client->logout());
  EXPECT_TRUE(testing::readAllTexts(keyring).empty());
}

}  // namespace
}  // namespace brimlode::cloud
