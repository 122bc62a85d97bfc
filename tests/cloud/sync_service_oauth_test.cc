#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include <glib.h>

#include "cloud/oauth_pkce.h"
#include "cloud/sync_service.h"
#include "shell/deep_link.h"
#include "tests/fakes/browser_link_opener.h"
#include "tests/fakes/fake_drive_test.h"
#include "tests/fakes/fake_dropbox.h"
#include "tests/fakes/fake_google_drive.h"
#include "tests/fakes/fake_onedrive.h"
#include "tests/support/temp_home.h"

namespace brimlode::cloud {
namespace {

using testing::FakeAnswer;

// The query's keys in order and its decoded values.
std::vector<std::pair<std::string, std::string>> queryOf(const std::string& address) {
  // A list of pairs instead of a map, because the tests compare the order of the keys.
  std::vector<std::pair<std::string, std::string>> pairs;
  // Reads from behind the first question mark. Callers put one in front of a form body so that it
  // can be read the same way.
  std::string query = address.substr(address.find('?') + 1);
  gchar** parts = g_strsplit(query.c_str(), "&", -1);
  for (gchar** part = parts; *part != nullptr; ++part) {
    std::string text = *part;
    size_t equals = text.find('=');
    // Percent escapes are decoded, so state=a%2Fb gives the pair state and a/b. GLib returns a new
    // string, which is freed once the pair holds its copy.
    gchar* value = g_uri_unescape_string(text.substr(equals + 1).c_str(), nullptr);
    pairs.emplace_back(text.substr(0, equals), value);
    g_free(value);
  }
  g_strfreev(parts);
  return pairs;
}

class SyncServiceOAuthTest : public testing::FakeDriveTest {
 protected:
  SyncServiceOAuthTest() {
    // The link opener has to be in place before a test starts a sign-in, as the authorize address
    // goes to it.
    sync_->useLinkOpener(browser_);
    watch_ = sync_->addListener([this] { ++notified_; });
  }
  // Joins what all three fakes have issued, since a test can sign in at more than one drive.
  std::vector<std::string> secretsIssued() const override {
    std::vector<std::string> secrets = fake_.secretsIssued();
    for (const auto* oauth : {&google_.oauth(), &microsoft_.oauth()}) {
      std::vector<std::string> more = oauth->secretsIssued();
      secrets.insert(secrets.end(), more.begin(), more.end());
    }
    return secrets;
  }

  // Points every provider address at a local fake; one Google fake stands behind all five Google
  // bases. It reads the fakes, the browser and the certificates, so those must exist before it is
  // called.
  CloudDriveSettings driveSettings() const {
    return {.relayHost = browser_.relayHost(),
            .rootCertificatesPem = certificates_->root,
            .dropbox = fake_.settings(),
            .googleDrive = {.clientId = google_.oauth().clientId(),
                            .authorizeBase = google_.base(),
                            .tokenBase = google_.base(),
                            .revokeBase = google_.base(),
                            .driveBase = google_.base(),
                            .uploadBase = google_.base()},
            .oneDrive = {.clientId = microsoft_.oauth().clientId(),
                         .loginBase = microsoft_.base(),
                         .graphBase = microsoft_.base()}};
  }
  // Starts a Dropbox sign-in and lets the browser go through the provider's page to the relay;
  // gives the deep link the relay hands on.
  std::string signInAtDropbox() {
    testing::runUntilComplete(sync_->startDropboxAuthorization());
    return browser_.waitForDeepLink();
  }
  // Gives true when the sign-in went through. A refused link gives false and leaves a text in
  // errorText().
  bool callback(const std::string& link) {
    return testing::runUntilComplete(sync_->handleOAuthCallback(link));
  }
  // No error becomes an empty text, so comparing with an expected message fails plainly instead of
  // reading an empty optional.
  std::string errorText() const { return sync_->errorMessage().value_or(""); }

  // The fakes and the browser come before sync_, whose initializer calls driveSettings() and reads
  // their addresses. They are also destroyed after it, so the service does not outlive its
  // servers.
  testing::FakeDropbox fake_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  testing::FakeGoogleDrive google_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  testing::FakeOneDrive microsoft_{certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_};
  testing::BrowserLinkOpener browser_{certificates_->rootLeaf.certificateAndKeyPem,
                                      certificates_->root, clock_, clock_};
  testing::TempDir folder_;
  platform::Preferences preferences_{folder_.path() / "preferences.json"};
  std::unique_ptr<SyncService> sync_ = std::make_unique<SyncService>(
      preferences_, clock_, clock_, store_, CloudEndpoint{}, driveSettings());
  // Keeps the listener registered for as long as the fixture lives, and goes before sync_ because
  // it is declared after it.
  platform::Subscription watch_;
  int notified_ = 0;
};

// Follows one sign-in from the authorize address through the callback to the token request, and
// ties the two requests together by their redirect address and PKCE values.
TEST_F(SyncServiceOAuthTest, ASignInAtDropboxConnectsItAsTheProvider) {
  testing::runUntilComplete(sync_->startDropboxAuthorization());
  EXPECT_TRUE(sync_->hasPendingAuthorization());
  EXPECT_EQ(notified_, 1) << "the waiting view appears";
  ASSERT_EQ(browser_.opened().size(), 1u);
  const std::string& address = browser_.opened().front();
  // Searching backwards from position 0 can match at the start alone, so this is a prefix check.
  EXPECT_EQ(address.rfind(fake_.base() + "/oauth2/authorize?", 0), 0u) << address;
  auto query = queryOf(address);
  std::vector<std::string> keys;
  for (const auto& [key, value] : query) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"client_id", "response_type", "redirect_uri",
                                            "code_challenge", "code_challenge_method",
                                            "token_access_type", "state"}));
  EXPECT_EQ(query[0].second, fake_.appKey());
  EXPECT_EQ(query[1].second, "code");
  const std::string redirect = "https://" + browser_.relayHost() + "/oauth/dropbox";
  EXPECT_EQ(query[2].second, redirect);
  // The challenge is a SHA-256 hash in base64url without padding: 256 bits at 6 bits a character
  // need 43 characters.
  EXPECT_TRUE(std::regex_match(query[3].second, std::regex("^[A-Za-z0-9_-]{43}$")));
  EXPECT_EQ(query[4].second, "S256");
  EXPECT_EQ(query[5].second, "offline");
  EXPECT_TRUE(std::regex_match(query[6].second, std::regex("^[A-Za-z0-9]{32}$")));

  std::string link = browser_.waitForDeepLink();
  EXPECT_EQ(link.rfind("brimlode://oauth/dropbox?code=", 0), 0u) << link;
  EXPECT_TRUE(callback(link));
  EXPECT_EQ(sync_->errorMessage(), std::nullopt);
  EXPECT_FALSE(sync_->hasPendingAuthorization());
  EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::dropbox);
  EXPECT_EQ(sync_->backend(), &sync_->dropboxClient());
  EXPECT_TRUE(sync_->isConnected());
  EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), "dropbox");
  // One notice from the start and one more from the finished callback.
  EXPECT_EQ(notified_, 2);

  auto exchanges = fake_.requestsTo("POST", "/oauth2/token");
  ASSERT_EQ(exchanges.size(), 1u);
  auto form = queryOf("?" + exchanges.front().body);
  ASSERT_EQ(form.size(), 5u);
  EXPECT_EQ(form[0].first, "code");
  EXPECT_EQ(form[1], (std::pair<std::string, std::string>{"grant_type", "authorization_code"}));
  EXPECT_EQ(form[2], (std::pair<std::string, std::string>{"client_id", fake_.appKey()}));
  EXPECT_EQ(form[3].first, "code_verifier");
  EXPECT_EQ(form[3].second.size(), 64u);
  // Hashing the verifier sent now must give the challenge sent with the authorize address; a
  // provider compares the two in the same way before it issues tokens.
  EXPECT_EQ(pkceChallenge(form[3].second), query[3].second);
  EXPECT_EQ(form[4], (std::pair<std::string, std::string>{"redirect_uri", redirect}));
  // The two tokens are all that is stored; the verifier and the state do not end up in the store.
  EXPECT_EQ(testing::readAllTexts(store_).size(), 2u);
  EXPECT_TRUE(testing::readText(store_, kDropboxAccessTokenKey));
  EXPECT_TRUE(testing::readText(store_, kDropboxRefreshTokenKey));
}

// The provider's https redirect carries the same query as the relay's deep link. Classifying it
// must give exactly that deep link, so that both ways end in the same callback.
TEST_F(SyncServiceOAuthTest, TheProvidersWebRedirectAsADeepLinkSignsIn) {
  const std::string relayed = signInAtDropbox();
  // The provider's redirect itself, as the desktop hands it over when the relay page is skipped.
  const std::string web =
      "https://" + browser_.relayHost() + "/oauth/dropbox?" + relayed.substr(relayed.find('?') + 1);
  const shell::DeepLinkAction action = shell::classifyDeepLink(web, browser_.relayHost());
  const auto* oauth = std::get_if<shell::OAuthRedirectLink>(&action);
  ASSERT_NE(oauth, nullptr);
  EXPECT_EQ(oauth->link, relayed);
  EXPECT_TRUE(callback(oauth->link));
  EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::dropbox);
}

// A state that does not match ends the pending sign-in at once. The genuine link is then refused
// as well, with the other text because nothing is pending, and no code is sent to the token
// endpoint.
TEST_F(SyncServiceOAuthTest, AWrongStateDropsTheSignIn) {
  std::string link = signInAtDropbox();
  std::string forged = std::regex_replace(link, std::regex("state=[A-Za-z0-9]+"), "state=forged");
  EXPECT_FALSE(callback(forged));
  EXPECT_EQ(errorText(), "OAuth-Anmeldung fehlgeschlagen: Ungültiger State-Parameter.");
  EXPECT_FALSE(sync_->hasPendingAuthorization());
  EXPECT_FALSE(callback(link));
  EXPECT_EQ(errorText(), "Ungültiger OAuth-Callback.");
  EXPECT_TRUE(fake_.requestsTo("POST", "/oauth2/token").empty());
}

// A link that has the right state but no code is refused without using up the sign-in, so the full
// link still works afterwards.
TEST_F(SyncServiceOAuthTest, ACallbackWithoutCodeKeepsTheSignInPending) {
  std::string link = signInAtDropbox();
  std::string state = link.substr(link.find("state="));
  EXPECT_FALSE(callback("brimlode://oauth/dropbox?" + state));
  EXPECT_EQ(errorText(), "Ungültiger OAuth-Callback.");
  EXPECT_TRUE(sync_->hasPendingAuthorization());
  EXPECT_TRUE(callback(link));
  EXPECT_TRUE(sync_->isConnected());
}

// The first three cases spoil the link's drive, host or path, the last two the token endpoint's
// answer. Unlike a link without a code, all five end the pending sign-in, and none changes the
// provider, the preference or the store.
TEST_F(SyncServiceOAuthTest, RefusedCallbacksLeaveTheProviderAsItWas) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    // Changes the link of the case's own sign-in. Its state stays right, so the refusal comes from
    // the changed part.
    std::function<std::string(const std::string&)> link;
    std::string error;
  };
  const std::string failed = "OAuth-Anmeldung fehlgeschlagen. Bitte erneut versuchen.";
  auto asIs = [](const std::string& link) { return link; };
  const std::vector<Case> cases = {
      {"unknown drive", [] {},
       [](const std::string& link) {
         return std::regex_replace(link, std::regex("oauth/dropbox"), "oauth/box");
       },
       "Ungültiger OAuth-Callback."},
      {"other host", [] {},
       [](const std::string& link) {
         return std::regex_replace(link, std::regex("//oauth/"), "//invite/");
       },
       "Ungültiger OAuth-Callback."},
      {"no segment", [] {},
       [](const std::string& link) {
         return std::regex_replace(link, std::regex("oauth/dropbox"), "oauth");
       },
       "Ungültiger OAuth-Callback."},
      {"token endpoint refuses",
       [&] { fake_.script("POST", "/oauth2/token", FakeAnswer::with(400)); }, asIs, failed},
      {"no access token",
       [&] { fake_.script("POST", "/oauth2/token", FakeAnswer::with(200, R"({"x":1})")); }, asIs,
       failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scripted answer has to be in place before the callback, which is what sends the token
    // request.
    c.arrange();
    std::string link = signInAtDropbox();
    EXPECT_FALSE(callback(c.link(link)));
    EXPECT_EQ(errorText(), c.error);
    EXPECT_FALSE(sync_->hasPendingAuthorization());
    EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::local);
    EXPECT_EQ(sync_->backend(), nullptr);
    EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), std::nullopt);
    // Holds for the 200 answer without an access token too: nothing is written from an incomplete
    // answer.
    EXPECT_TRUE(testing::readAllTexts(store_).empty());
  }
}

TEST_F(SyncServiceOAuthTest, WithoutABrowserNoSignInIsLeftPendingAndItCanStartAgain) {
  browser_.setHttpsHandler(false);
  testing::runUntilComplete(sync_->startDropboxAuthorization());
  EXPECT_EQ(errorText(), "Browser konnte nicht geöffnet werden.");
  EXPECT_FALSE(sync_->hasPendingAuthorization());
  // Two notices where a start that opens the browser gives one, as the failure is announced too.
  EXPECT_EQ(notified_, 2);
  EXPECT_TRUE(browser_.opened().empty());

  browser_.setHttpsHandler(true);
  testing::runUntilComplete(sync_->startDropboxAuthorization());
  EXPECT_TRUE(sync_->hasPendingAuthorization());
  EXPECT_EQ(browser_.opened().size(), 1u);
}

// Each start makes a new state, so the link of the first sign-in no longer matches the pending
// one.
TEST_F(SyncServiceOAuthTest, ANewStartReplacesThePendingSignIn) {
  std::string first = signInAtDropbox();
  std::string second = signInAtDropbox();
  EXPECT_FALSE(callback(first));
  EXPECT_EQ(errorText(), "OAuth-Anmeldung fehlgeschlagen: Ungültiger State-Parameter.");
}

TEST_F(SyncServiceOAuthTest, ARestoredDropboxReconnectsFromTheStoredTokens) {
  // The server has to know the tokens as well as the store, or the reconnect would be refused.
  fake_.addTokens("a1", "r1");
  testing::writeText(store_, kDropboxAccessTokenKey, "a1");
  testing::writeText(store_, kDropboxRefreshTokenKey, "r1");
  preferences_.setString(kSyncActiveProviderPreference, "dropbox");
  EXPECT_TRUE(testing::runUntilComplete(sync_->restoreProvider()));
  EXPECT_EQ(sync_->backend(), &sync_->dropboxClient());
  // restoreProvider returns before the connection is up, so the test waits for the background part
  // and its notice.
  waitUntil([&] { return sync_->isConnected() && notified_ >= 2; });
  EXPECT_EQ(sync_->errorMessage(), std::nullopt);
}

// Both sign-ins run on the same service, so the second also shows that a new drive takes over from
// one already connected.
TEST_F(SyncServiceOAuthTest, EachDriveSignsInThroughItsOwnPages) {
  struct Case {
    // Serves three times: as trace label, as the drive's segment in the deep link and as the
    // stored preference value.
    std::string name;
    std::function<platform::Task<void>()> start;
    core::SyncProvider provider;
    std::string authorizePrefix;
    // The expected order of the query keys, which differs: OneDrive puts scope before the
    // challenge, Google after it.
    std::vector<std::string> keys;
    std::string accessKey;
  };
  const std::vector<Case> cases = {
      {"gdrive",
       [&] { return sync_->startGoogleDriveAuthorization(); },
       core::SyncProvider::gdrive,
       google_.base() + "/o/oauth2/v2/auth?",
       {"client_id", "response_type", "redirect_uri", "code_challenge", "code_challenge_method",
        "scope", "access_type", "prompt", "state"},
       kGDriveAccessTokenKey},
      {"onedrive",
       [&] { return sync_->startOneDriveAuthorization(); },
       core::SyncProvider::onedrive,
       microsoft_.base() + "/common/oauth2/v2.0/authorize?",
       {"client_id", "response_type", "redirect_uri", "scope", "code_challenge",
        "code_challenge_method", "state"},
       kOneDriveAccessTokenKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::runUntilComplete(c.start());
    // The browser keeps the addresses of all cases, so the current one is the last.
    const std::string& address = browser_.opened().back();
    EXPECT_EQ(address.rfind(c.authorizePrefix, 0), 0u) << address;
    std::vector<std::string> keys;
    for (const auto& [key, value] : queryOf(address)) keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
    std::string link = browser_.waitForDeepLink();
    EXPECT_EQ(link.rfind("brimlode://oauth/" + c.name + "?code=", 0), 0u) << link;
    EXPECT_TRUE(callback(link));
    EXPECT_EQ(sync_->activeProvider(), c.provider);
    EXPECT_TRUE(sync_->isConnected());
    EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), c.name);
    EXPECT_TRUE(testing::readText(store_, c.accessKey));
  }
  // The first address opened was Google's, and scope is the sixth of its keys, hence index 5.
  auto scope = queryOf(browser_.opened().front())[5];
  EXPECT_EQ(scope, (std::pair<std::string, std::string>{
                       "scope", "https://www.googleapis.com/auth/drive.appdata"}));
  // OneDrive's token request repeats the scope, which Dropbox's does not have.
  auto exchange = microsoft_.requestsTo("POST", "/common/oauth2/v2.0/token").front().body;
  std::vector<std::string> fields;
  for (const auto& [key, value] : queryOf("?" + exchange)) fields.push_back(key);
  EXPECT_EQ(fields, (std::vector<std::string>{"client_id", "code", "redirect_uri", "grant_type",
                                              "code_verifier", "scope"}));
}

// The drive named in the link picks the client that exchanges the code, not the drive that was
// started. The state still matches here, so Dropbox's code does go out to Microsoft's endpoint and
// is refused there.
TEST_F(SyncServiceOAuthTest, TheCallbacksDriveExchangesTheCodeEvenWhenAnotherWasStarted) {
  std::string link = signInAtDropbox();
  std::string forOneDrive = std::regex_replace(link, std::regex("oauth/dropbox"), "oauth/onedrive");
  EXPECT_FALSE(callback(forOneDrive));
  EXPECT_EQ(errorText(), "OAuth-Anmeldung fehlgeschlagen. Bitte erneut versuchen.");
  EXPECT_EQ(microsoft_.requestsTo("POST", "/common/oauth2/v2.0/token").size(), 1u)
      << "Microsoft's token endpoint refuses Dropbox's code";
  EXPECT_TRUE(fake_.requestsTo("POST", "/oauth2/token").empty());
  EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::local);
}

TEST_F(SyncServiceOAuthTest, AOneDriveExchangeWithoutAccessTokenFails) {
  // Status 200 alone is not a success; without an access token the client must stay unconnected.
  microsoft_.script("POST", "/common/oauth2/v2.0/token", FakeAnswer::with(200, "{}"));
  testing::runUntilComplete(sync_->startOneDriveAuthorization());
  EXPECT_FALSE(callback(browser_.waitForDeepLink()));
  EXPECT_EQ(errorText(), "OAuth-Anmeldung fehlgeschlagen. Bitte erneut versuchen.");
  EXPECT_FALSE(sync_->oneDriveClient().isConnected());
  EXPECT_TRUE(testing::readAllTexts(store_).empty());
}

TEST_F(SyncServiceOAuthTest, AHangingGraphCallEndsTheRunAfterThirtySeconds) {
  testing::runUntilComplete(sync_->startOneDriveAuthorization());
  ASSERT_TRUE(callback(browser_.waitForDeepLink()));
  // The path ends in the vault id given to syncVault below; with another id the run would not meet
  // this hanging answer.
  microsoft_.script("GET", "/v1.0/me/drive/special/approot:/Apps/Brimlode/V1.brimlode",
                    FakeAnswer::hang());
  // Started without waiting for its end, because the run cannot finish until the test moves the
  // clock.
  auto run = testing::startTracked(sync_->syncVault("text", {}, "V1", "Privat"));
  // The clock may move only when the call is under way; otherwise the thirty seconds could pass
  // before the run's time limit has begun.
  waitUntil([&] { return microsoft_.requests().size() >= 3; });
  EXPECT_TRUE(sync_->isSyncing());
  clock_.advanceBy(std::chrono::seconds(30));
  waitFor(run);
  // The time limit comes back as a result with the action error, not as an exception, and the
  // service is free for the next run.
  EXPECT_EQ(run->value->action, core::SyncAction::error);
  EXPECT_FALSE(sync_->isSyncing());
}

}  // namespace
}  // namespace brimlode::cloud
