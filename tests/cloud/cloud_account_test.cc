/*
 * Checks signing in, registering, changing the e-mail, deleting the account and requesting a vault
 * reset against a fake cloud server. The fake answers from its own accounts and sessions unless a
 * test scripts an answer for a method and path. Results are read from the requests the fake
 * logged, the keys left in the secure storage and the provider noted in the preferences. Services
 * come from makeService over a store the test chooses, so a second service on the same store can
 * play the part of a restarted app.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/cloud_vault_reset.h"
#include "cloud/sync_service.h"
#include "tests/fakes/fake_cloud_test.h"
#include "tests/fakes/key_failing_secure_storage.h"
#include "tests/support/temp_home.h"

namespace brimlode::cloud {
namespace {

using testing::FakeAnswer;
using testing::FakePellixCloud;
using testing::readAllTexts;
using testing::readText;
using testing::writeText;

platform::SecretBytes secret(const std::string& text) {
  return platform::SecretBytes::fromText(text);
}

class CloudAccountTest : public testing::FakeCloudTest {
 protected:
  void SetUp() override {
    FakeCloudTest::SetUp();
    // sync_ already exists here, since member initialisers run before SetUp. Only this service
    // gets the counting hook; those a test makes itself have none.
    sync_->setInvitationRefresh([this]() -> platform::Task<void> {
      ++invitationRefreshes_;
      co_return;
    });
  }

  // The preferences and the clock are shared by all services made here, while the store belongs to
  // the caller and has to outlive the service.
  std::unique_ptr<SyncService> makeService(platform::SecureStorage& store) {
    return std::make_unique<SyncService>(preferences_, clock_, clock_, store, endpoint());
  }
  // Runs the task to its end; gives its failure text ("" on success).
  template <class T>
  std::string failureOf(platform::Task<T> task) {
    // Tracking the task turns an exception into text that can be compared, where runUntilComplete
    // is used for calls expected to succeed.
    auto started = testing::startTracked(std::move(task));
    waitFor(started);
    return started->failure();
  }

  testing::TempDir folder_;
  platform::Preferences preferences_{folder_.path() / "preferences.json"};
  // Uses preferences_ and store_, so it must stay below preferences_, which in turn needs folder_
  // for its path.
  std::unique_ptr<SyncService> sync_ = makeService(store_);
  int invitationRefreshes_ = 0;
};

TEST_F(CloudAccountTest, SigningInTakesTheAnswerAndMakesTheOwnCloudTheProvider) {
  fake_.script(
      "POST", "/api/auth/login",
      FakeAnswer::with(200, R"({"token":"t","refreshToken":{"token":"r"},"user":{"id":"u1"}})"));
  testing::runUntilComplete(sync_->login("a@b.de", secret(" pw ")));

  // The password goes out with its surrounding spaces, because trimming would change it.
  EXPECT_EQ(fake_.requestsTo("POST", "/api/auth/login").at(0).body,
            R"({"email":"a@b.de","password":" pw "})");
  // Comparing the whole map also catches a key that should not have been written. The address is
  // not part of the answer, so it comes from the login call, while the refresh token is taken out
  // of its nested object.
  EXPECT_EQ(readAllTexts(store_), (std::map<std::string, std::string>{{kCloudTokenKey, "t"},
                                                                      {kCloudRefreshTokenKey, "r"},
                                                                      {kCloudEmailKey, "a@b.de"},
                                                                      {kCloudUserIdKey, "u1"}}));
  EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), "pellix");
  EXPECT_EQ(sync_->backend(), &sync_->cloudApiClient());
  EXPECT_TRUE(sync_->isConnected());
  EXPECT_EQ(invitationRefreshes_, 1);
}

TEST_F(CloudAccountTest, AccountAnswersAndTheirFailures) {
  struct Case {
    std::string name;
    bool isLogin;
    FakeAnswer answer;
    std::string failure;  // "" for success
    std::map<std::string, std::string> stored;
  };
  // Every case starts with this refresh token in the store. A success without a new one keeps it
  // beside the new access token, and a failure has to leave it as the only entry.
  const std::string old = "alt";
  // A success status alone is not enough: login with 200 but no token fails, and registering fails
  // on 200 even with a token, since it expects 201. A 409 gets the "already used" text only when
  // its body carries the code email_taken.
  const std::vector<Case> cases = {
      {"refresh token as text",
       true,
       FakeAnswer::with(200, R"({"token":"t","refreshToken":"rt"})"),
       "",
       {{kCloudTokenKey, "t"}, {kCloudRefreshTokenKey, "rt"}, {kCloudEmailKey, "a@b.de"}}},
      {"no refresh token",
       true,
       FakeAnswer::with(200, R"({"token":"t","user":{"id":"u7"}})"),
       "",
       {{kCloudTokenKey, "t"},
        {kCloudRefreshTokenKey, old},
        {kCloudEmailKey, "a@b.de"},
        {kCloudUserIdKey, "u7"}}},
      {"no token",
       true,
       FakeAnswer::with(200, R"({"refreshToken":"rt","user":{"id":"u7"}})"),
       "PellixCloudException: Server-Fehler (Status: 200)",
       {{kCloudRefreshTokenKey, old}}},
      {"register answered 200",
       false,
       FakeAnswer::with(200, R"({"token":"t"})"),
       "PellixCloudException: Server-Fehler (Status: 200)",
       {{kCloudRefreshTokenKey, old}}},
      {"register 201 as text",
       false,
       FakeAnswer::with(201, R"({"token":"t","refreshToken":{"token":"ro"}})"),
       "",
       {{kCloudTokenKey, "t"}, {kCloudRefreshTokenKey, "ro"}, {kCloudEmailKey, "a@b.de"}}},
      {"register 409 taken",
       false,
       FakeAnswer::with(409, R"({"code":"email_taken"})"),
       "PellixCloudException: Diese E-Mail-Adresse wird bereits verwendet.",
       {{kCloudRefreshTokenKey, old}}},
      {"register 409 empty",
       false,
       FakeAnswer::with(409),
       "PellixCloudException: Anmeldung fehlgeschlagen.",
       {{kCloudRefreshTokenKey, old}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and service for each case, so no token or connection carries over to the next.
    platform::MemorySecureStorage store;
    writeText(store, kCloudRefreshTokenKey, old);
    std::unique_ptr<SyncService> sync = makeService(store);
    fake_.script("POST", c.isLogin ? "/api/auth/login" : "/api/auth/register", c.answer);

    std::string failure = c.isLogin ? failureOf(sync->login("a@b.de", secret("pw")))
                                    : failureOf(sync->registerAccount("a@b.de", secret("pw")));

    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(readAllTexts(store), c.stored);
    EXPECT_EQ(sync->cloudApiClient().isConnected(), c.failure.empty());
    if (c.failure.empty()) {
      EXPECT_EQ(sync->activeProvider(), core::SyncProvider::pellix);
    } else {
      // The exception keeps the precise reason, while the service itself shows one general message
      // for all failures.
      EXPECT_EQ(sync->errorMessage(), "Sync fehlgeschlagen. Bitte später erneut versuchen.");
      // The preferences are shared between the cases, so an earlier success has already saved the
      // cloud as provider there; a failed sign-in must still show local.
      EXPECT_EQ(sync->activeProvider(), core::SyncProvider::local);
    }
  }
}

TEST_F(CloudAccountTest, AWrongPasswordReachesTheServerOnceAndNeverRefreshes) {
  fake_.addAccount("a@b.de", "richtig", "u1");
  // The stored token belongs to a live session, so a refresh would be possible. That makes the
  // count of 0 below meaningful: the client takes the refusal as a wrong password and does not try
  // to renew the session.
  writeText(store_, kCloudRefreshTokenKey, "r-alt");
  fake_.addSession("u1", "a-alt", "r-alt");
  EXPECT_EQ(failureOf(sync_->login("a@b.de", secret("falsch"))),
            "PellixCloudException: Ungültige Anmeldedaten.");
  EXPECT_EQ(fake_.requestsTo("POST", "/api/auth/login").size(), 1u);
  EXPECT_EQ(fake_.failedLoginCount(), 1);
  EXPECT_EQ(fake_.refreshCount(), 0);
}

TEST_F(CloudAccountTest, ChangingTheEmailStoresTheNewAddressAndTokens) {
  fake_.addAccount("a@b.de", "pw", "u1");
  // A second service signs in as this account further down. The conflict answer for a used address
  // is scripted separately.
  fake_.addAccount("taken@x.de", "pw2", "u2");
  testing::runUntilComplete(sync_->login("a@b.de", secret("pw")));

  testing::runUntilComplete(sync_->changeEmail(secret("pw"), " New@X.de "));
  nlohmann::json sent =
      nlohmann::json::parse(fake_.requestsTo("PUT", "/api/auth/email").at(0).body);
  EXPECT_EQ(sent, (nlohmann::json{{"currentPassword", "pw"}, {"newEmail", " New@X.de "}}));
  EXPECT_EQ(readText(store_, kCloudEmailKey), "new@x.de");
  EXPECT_EQ(sync_->cloudApiClient().email(), "new@x.de");
  std::optional<std::string> token = readText(store_, kCloudTokenKey);
  ASSERT_TRUE(token);
  // The fake makes up its own tokens, so the test asks whether the stored one is live instead of
  // comparing it with a fixed text.
  EXPECT_TRUE(fake_.isLiveAccessToken(*token)) << "the new session's token";
  EXPECT_TRUE(fake_.isLiveRefreshToken(*readText(store_, kCloudRefreshTokenKey)));

  struct Case {
    FakeAnswer answer;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {FakeAnswer::with(401), "PellixCloudException: Aktuelles Passwort ist falsch."},
      {FakeAnswer::with(400),
       "PellixCloudException: E-Mail-Änderung nicht möglich. Google-Konten verwalten ihre "
       "E-Mail-Adresse über Google."},
      {FakeAnswer::with(409), "PellixCloudException: Diese E-Mail-Adresse wird bereits verwendet."},
      {FakeAnswer::with(500),
       "PellixCloudException: Server-Fehler. Bitte später erneut versuchen."},
  };
  for (const Case& c : cases) {
    fake_.script("PUT", "/api/auth/email", c.answer);
    // The first 401 leads to a session refresh and a second try, so the refusal has to be scripted
    // twice before it reaches the caller as a wrong password.
    if (c.answer.status == 401) fake_.script("PUT", "/api/auth/email", c.answer);
    EXPECT_EQ(failureOf(sync_->changeEmail(secret("pw"), "x@y.de")), c.failure);
  }
  EXPECT_EQ(readText(store_, kCloudEmailKey), "new@x.de");

  // The e-mail cannot be stored: it waits under the pending key for the next session load.
  testing::KeyFailingSecureStorage refusing;
  refusing.failingWrites = {kCloudEmailKey};
  std::unique_ptr<SyncService> other = makeService(refusing);
  // Signing in completes even though the address cannot be written; only that one key is refused,
  // so the tokens are still stored.
  testing::runUntilComplete(other->login("taken@x.de", secret("pw2")));
  testing::runUntilComplete(other->changeEmail(secret("pw2"), "Neu2@X.de"));
  EXPECT_EQ(readText(refusing, kCloudPendingEmailKey), "neu2@x.de");
  EXPECT_EQ(readText(refusing, kCloudEmailKey), std::nullopt);
  refusing.failingWrites.clear();
  // A new service over the same store acts as the app after a restart. Loading the session moves
  // the waiting address to its proper key and removes the pending one, so it is not applied again
  // later.
  std::unique_ptr<SyncService> restarted = makeService(refusing);
  testing::runUntilComplete(restarted->cloudApiClient().loadSession());
  EXPECT_EQ(readText(refusing, kCloudEmailKey), "neu2@x.de");
  EXPECT_EQ(readText(refusing, kCloudPendingEmailKey), std::nullopt);
}

TEST_F(CloudAccountTest, DeletingTheAccountRefreshesOnceAndSignsOut) {
  fake_.addAccount("a@b.de", "pw", "u1");
  testing::runUntilComplete(sync_->login("a@b.de", secret("pw")));
  // Copied now, because the refresh replaces the stored token and the sign-out then removes it,
  // while the header checks below still need it.
  const std::string expired = *readText(store_, kCloudTokenKey);
  fake_.expireAccessToken(expired);

  testing::runUntilComplete(sync_->deleteAccount(secret("pw")));

  std::vector<testing::LoggedRequest> deletes = fake_.requestsTo("DELETE", "/api/auth/account");
  // One request with the expired token and one repeat after the refresh. An assertion, because
  // both entries are indexed below.
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(deletes[0].body, R"({"password":"pw"})");
  EXPECT_EQ(FakePellixCloud::header(deletes[0], "Content-Type"), "application/json");
  EXPECT_EQ(FakePellixCloud::header(deletes[0], "Authorization"), "Bearer " + expired);
  EXPECT_NE(FakePellixCloud::header(deletes[1], "Authorization"), "Bearer " + expired);
  std::vector<std::string> order;
  for (const testing::LoggedRequest& request : fake_.requests()) {
    // The login only prepares the test, so it is left out and the list starts with the deletion.
    if (request.path != "/api/auth/login") order.push_back(request.method + " " + request.path);
  }
  // The sign-out's own request meets the ended session: its refresh fails, the keys go anyway.
  EXPECT_EQ(order, (std::vector<std::string>{"DELETE /api/auth/account", "POST /api/auth/refresh",
                                             "DELETE /api/auth/account", "POST /api/auth/logout",
                                             "POST /api/auth/refresh"}));
  EXPECT_FALSE(fake_.hasAccount("a@b.de"));
  EXPECT_EQ(fake_.requestsTo("POST", "/api/auth/logout").size(), 1u);
  // The sign-out clears everything, the address and the user id included, even though the server
  // no longer accepts its logout request.
  EXPECT_TRUE(readAllTexts(store_).empty());
  EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::local);
  EXPECT_EQ(preferences_.getString(kSyncActiveProviderPreference), "local");
  EXPECT_EQ(sync_->backend(), nullptr);

  // Refused again after the refresh.
  fake_.addAccount("c@d.de", "pw", "u3");
  testing::runUntilComplete(sync_->login("c@d.de", secret("pw")));
  // Two refusals are needed here too: the first one only starts the refresh, and the second one
  // ends the attempt. The account and the provider then stay as they were, so a failed deletion
  // does not sign the user out.
  fake_.script("DELETE", "/api/auth/account", FakeAnswer::with(401));
  fake_.script("DELETE", "/api/auth/account", FakeAnswer::with(401));
  EXPECT_EQ(failureOf(sync_->deleteAccount(secret("pw"))),
            "PellixCloudException: Nicht autorisiert.");
  EXPECT_TRUE(fake_.hasAccount("c@d.de"));
  EXPECT_EQ(sync_->activeProvider(), core::SyncProvider::pellix);
}

TEST_F(CloudAccountTest, AskingForTheCloudVaultsDeletion) {
  // Names the trimmed address, so the input with spaces around it and the plain one expect the
  // same text.
  const std::string success =
      "Wenn für a@b.de ein Konto existiert, wurde ein Bestätigungs-Link versendet. Prüfe dein "
      "Postfach. Nach Klick auf den Link hast du 7 Tage Zeit, den Vorgang durch Einloggen "
      "abzubrechen.";
  struct Case {
    std::string email;
    std::optional<FakeAnswer> answer;  // none: nothing sent
    bool accepted;
    std::string message;
  };
  // The first two inputs are turned down before anything is sent. An error text from the server is
  // shown as it is, but only if it is a string: the number 7 and the plain body "oops" both fall
  // back to the status code.
  const std::vector<Case> cases = {
      {"  foo ", std::nullopt, false, "Bitte gültige E-Mail-Adresse eingeben."},
      {"   ", std::nullopt, false, "Bitte gültige E-Mail-Adresse eingeben."},
      {" a@b.de ", FakeAnswer::own(), true, success},
      {"a@b.de", FakeAnswer::with(200), true, success},
      {"a@b.de", FakeAnswer::with(400, R"({"error":"Zu viele Anfragen"})"), false,
       "Zu viele Anfragen"},
      {"a@b.de", FakeAnswer::with(500, "oops"), false, "Fehler (500)"},
      {"a@b.de", FakeAnswer::with(404, R"({"error":7})"), false, "Fehler (404)"},
  };
  writeText(store_, kCloudTokenKey, "a1");  // a session held elsewhere never goes along
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    if (c.answer) fake_.script("POST", "/api/auth/reset/request", *c.answer);
    CloudVaultResetOutcome outcome =
        testing::runUntilComplete(requestCloudVaultReset(c.email, clock_, endpoint()));
    EXPECT_EQ(outcome.accepted, c.accepted);
    EXPECT_EQ(outcome.message, c.message);
    if (c.answer) ++sent;
    // The fake's log grows over the whole loop, so the expected count does too: 0 after the first
    // two cases, then one more for each, up to 5.
    ASSERT_EQ(fake_.requestsTo("POST", "/api/auth/reset/request").size(), sent);
  }
  for (const testing::LoggedRequest& request : fake_.requests()) {
    EXPECT_EQ(FakePellixCloud::header(request, "Authorization"), std::nullopt);
    // Holds for the input with spaces as well, so the address is trimmed before it is sent.
    EXPECT_EQ(request.body, R"({"email":"a@b.de"})");
  }
  // Nothing listens on a closed port, so the connection itself fails and no status exists to
  // report. The function still returns an outcome with a message instead of throwing.
  CloudVaultResetOutcome offline = testing::runUntilComplete(requestCloudVaultReset(
      "a@b.de", clock_, endpointOn("localhost:" + std::to_string(testing::closedLoopbackPort()))));
  EXPECT_EQ(offline.message, "Netzwerk-Fehler. Bitte erneut versuchen.");
}

}  // namespace
}  // namespace brimlode::cloud
