/*
 * Walks through a whole Dropbox sign-in against a fake server, with the tokens kept through
 * libsecret. The client builds the authorize URL, a fake browser opens it and returns the callback
 * link, and the code in that link is exchanged for tokens. A second client then connects from the
 * stored tokens alone, and its disconnect empties the keyring.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "cloud/dropbox_sync_client.h"
#include "cloud/oauth_pkce.h"
#include "cloud/uri_text.h"
#include "platform/libsecret_storage.h"
#include "tests/fakes/browser_link_opener.h"
#include "tests/fakes/fake_drive_test.h"
#include "tests/fakes/fake_dropbox.h"

namespace brimlode::cloud {
namespace {

class DropboxKeyringTest : public testing::FakeDriveTest {
 protected:
  std::vector<std::string> secretsIssued() const override { return fake_.secretsIssued(); }

  std::unique_ptr<DropboxSyncClient> makeClient() {
    return std::make_unique<DropboxSyncClient>(
        CloudDriveDependencies{.secureStorage = keyring_,
                               .clock = clock_,
                               .timers = clock_,
                               .rootCertificatesPem = certificates_->root},
        fake_.settings(), browser_.relayHost());
  }

  // The process id keeps parallel runs from seeing each other's entries, on which the counts below
  // depend.
  platform::LibsecretStorage keyring_{"org.example.DropboxKeyringTest" + std::to_string(getpid())};
  // Server and browser use a certificate issued under the same root that makeClient() hands to the
  // client; with another root the TLS connection would be refused.
  testing::FakeDropbox fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  testing::BrowserLinkOpener browser_{certificates_->rootLeaf.certificateAndKeyPem,
                                      certificates_->root, clock_, clock_};
};

TEST_F(DropboxKeyringTest, TheTokensOfASignInLiveInTheKeyringUntilDisconnect) {
  std::unique_ptr<DropboxSyncClient> first = makeClient();
  // The same verifier is needed twice. PKCE puts a challenge made from it into the URL, and the
  // exchange succeeds just with the verifier that fits.
  std::string verifier = generatePkceVerifier();
  ASSERT_TRUE(browser_.open(first->authorizeUrl(verifier, generateOAuthState())));
  std::optional<CallbackLink> link = CallbackLink::parse(browser_.waitForDeepLink());
  ASSERT_TRUE(link && link->code);
  testing::runUntilComplete(first->exchangeCode(*link->code, verifier));
  // The two entries are the access token and the refresh token.
  EXPECT_EQ(testing::readAllTexts(keyring_).size(), 2u);

  // A later run signs in from the keyring alone.
  std::unique_ptr<DropboxSyncClient> later = makeClient();
  testing::runUntilComplete(later->connect());
  EXPECT_TRUE(later->isConnected());
  EXPECT_TRUE(fake_.isLiveAccessToken(*testing::readText(keyring_, kDropboxAccessTokenKey)));

  testing::runUntilComplete(later->disconnect());
  EXPECT_TRUE(testing::readAllTexts(keyring_).empty());
}

}  // namespace
}  // namespace brimlode::cloud
