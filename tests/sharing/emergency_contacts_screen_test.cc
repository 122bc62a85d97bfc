/*
 * Drives the emergency contacts screen as a user would, with a fake server behind it and dialogs
 * answered from queues. A test calls show(), queues the answers, runs an action to its end and
 * then looks at the view, the last message bar or the requests the server received. Server state
 * changed after show() is seen only once the screen loads again. The request counts matter as much
 * as the texts, since a cancelled or refused step must not change anything on the server.
 */
#include "sharing/emergency_contacts_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sharing/x25519_key_pair.h"
#include "tests/sharing/emergency_screen_test.h"

namespace brimlode::sharing {
namespace {

using nlohmann::json;
using testing::FakeAnswer;
using testing::kMasterPassword;
using testing::runUntilComplete;

class EmergencyContactsScreenTest : public testing::EmergencyScreenTest {
 protected:
  void SetUp() override {
    EmergencyScreenTest::SetUp();
    signInToCloud();
  }
  // Waits for the first load, so the view is settled when a test reads it. Server state meant for
  // that load has to be in emergency_ before this call.
  void show() {
    screen_ = std::make_unique<EmergencyContactsScreen>(
        context_.context(), EmergencyContactsServices{.vaults = *service_,
                                                      .sync = sync_,
                                                      .timers = clock_,
                                                      .preferences = preferences_,
                                                      .dialogs = dialogs_,
                                                      .newKeyKdf = testing::cheapKdfConfig()});
    runUntilComplete(screen_->firstShown());
  }
  // The key pair set up through the screen, then a contact who has one too.
  void setUpKeypair() {
    // Needs show() first. A failed ASSERT leaves only this helper, so the test itself would go on
    // without the contact's key.
    dialogs_.passwords.push_back(kMasterPassword);
    runUntilComplete(screen_->setUp());
    ASSERT_EQ(screen_->view().main, EmergencyContactsView::Main::content);
    emergency_.registerPublicKey("bea@example.de", generateX25519KeyPair().publicKey);
  }
  std::string addAndReport(EmergencyContactFields fields,
                           std::optional<std::string> password = kMasterPassword) {
    // Old bars go first, so an empty result means that this attempt showed none. Leftover
    // passwords go too: an attempt refused before the password dialog leaves its answer in the
    // queue, and the next one would take it.
    context_.snackSurface.shown.clear();
    dialogs_.passwords.clear();
    dialogs_.contacts.push_back(std::move(fields));
    dialogs_.passwords.push_back(std::move(password));
    runUntilComplete(screen_->addContact());
    return lastBar();
  }

  // Destroyed before the base fixture's members, on which it was built.
  std::unique_ptr<EmergencyContactsScreen> screen_;
};

TEST_F(EmergencyContactsScreenTest, SignedOutShowsTheSignInTextWithoutKontaktOrARequest) {
  runUntilComplete(sync_.cloudApiClient().disconnect());
  show();
  EmergencyContactsView view = screen_->view();
  EXPECT_EQ(view.main, EmergencyContactsView::Main::error);
  EXPECT_EQ(view.errorText, "Bitte zuerst bei Pellix-Cloud anmelden.");
  EXPECT_FALSE(view.addButton);
  EXPECT_EQ(emergencyRequestCount(), 0u);
}

TEST_F(EmergencyContactsScreenTest, SetUpSendsTheKeyPairOnceAndShowsTheDefaults) {
  show();
  EXPECT_EQ(screen_->view().main, EmergencyContactsView::Main::setup);
  EXPECT_FALSE(screen_->view().addButton);

  // An empty answer stands for a cancelled dialog: no key pair may be sent, and the next try
  // starts afresh.
  dialogs_.passwords.push_back(std::nullopt);
  runUntilComplete(screen_->setUp());
  EXPECT_EQ(emergencyRequests("PUT", "/settings"), 0u);

  dialogs_.passwords.push_back(kMasterPassword);
  runUntilComplete(screen_->setUp());
  auto puts = fake_.requestsTo("PUT", "/api/emergency/settings");
  ASSERT_EQ(puts.size(), 1u);
  json body = json::parse(puts[0].body);
  EXPECT_TRUE(body["publicKey"].is_string());
  EXPECT_TRUE(body["encryptedPrivateKey"].contains("kdf"));
  EmergencyContactsView view = screen_->view();
  EXPECT_EQ(view.main, EmergencyContactsView::Main::content);
  EXPECT_EQ(view.waitLine, "48 Stunden (24-168)");
  EXPECT_EQ(view.heading, "Meine Notfall-Kontakte (0/5)");
  EXPECT_TRUE(view.addButton);
}

TEST_F(EmergencyContactsScreenTest, TheWaitingTimeIsSentOnlyWithinTheRange) {
  show();
  setUpKeypair();
  // Three dialogs in turn: 200 is above the range of 24 to 168, the empty one is a cancel, and 72
  // is accepted.
  dialogs_.hours = {200, std::nullopt, 72};
  runUntilComplete(screen_->editWaitHours());
  EXPECT_EQ(lastBar(), "Wert muss zwischen 24 und 168 liegen.");
  runUntilComplete(screen_->editWaitHours());
  EXPECT_EQ(emergencyRequests("PUT", "/settings"), 1u);  // the set-up's alone

  runUntilComplete(screen_->editWaitHours());
  auto puts = fake_.requestsTo("PUT", "/api/emergency/settings");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(json::parse(puts[1].body), json({{"waitHours", 72}}));
  EXPECT_EQ(screen_->view().waitLine, "72 Stunden (24-168)");
  // The third dialog was still offered 48, so neither the refused 200 nor the cancel changed the
  // stored value.
  EXPECT_EQ(dialogs_.asked.back(), "Wartezeit 48");
}

TEST_F(EmergencyContactsScreenTest, AddingAContactChecksEachStepAndPostsOnceOnSuccess) {
  show();
  setUpKeypair();
  emergency_.registerPublicKey("keylos@example.de", "");
  // The server answers successfully but without a public key, which has to be told apart from a
  // failed request.
  fake_.script("GET", "/api/emergency/public-key/keylos%40example.de",
               FakeAnswer::with(200, R"({"success":true,"data":{}})"));
  struct Case {
    std::string name;
    EmergencyContactFields fields;
    std::optional<std::string> password;
    std::string bar;
  };
  // Each case breaks one condition and keeps the others good, so the bar shows which check
  // refused. The first two fail on the numbers: a threshold of 3 out of 2, and an n of 6.
  const std::vector<Case> cases = {
      {"M above N", {"bea@example.de", 3, 2}, kMasterPassword, "Ungültige Threshold/N."},
      {"N of 6", {"bea@example.de", 2, 6}, kMasterPassword, "Ungültige Threshold/N."},
      {"no @", {"bx", 2, 3}, kMasterPassword, "Ungültige E-Mail."},
      {"no key",
       {"keylos@example.de", 2, 3},
       kMasterPassword,
       "Der Kontakt hat noch keinen Notfall-Schlüssel eingerichtet."},
      {"wrong password",
       {"bea@example.de", 2, 3},
       "falsch",
       "Aktion fehlgeschlagen. Bitte erneut versuchen."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addAndReport(c.fields, c.password), c.bar) << c.name;
  }
  // The vault is open when the password dialog appears and locked by the time it answers, so the
  // lock has to be checked after the dialog as well.
  dialogs_.whileOpen = [this] { service_->lock(); };
  EXPECT_EQ(addAndReport({"bea@example.de", 2, 3}), "Tresor muss entsperrt sein.");
  EXPECT_EQ(emergencyRequests("POST", "/contacts"), 0u);

  unlock();
  // Taken after the refused attempts, since some may have read the contacts too.
  const size_t loadsBefore = emergencyRequests("GET", "/contacts");
  EXPECT_EQ(addAndReport({"bea@example.de", 2, 3}), "");
  auto posts = fake_.requestsTo("POST", "/api/emergency/contacts");
  ASSERT_EQ(posts.size(), 1u);
  json posted = json::parse(posts[0].body);
  EXPECT_EQ(posted["contactEmail"], "bea@example.de");
  EXPECT_EQ(posted["threshold"], 2);
  EXPECT_EQ(posted["n"], 3);
  // The add step reads the contacts once, then the screen loads again.
  EXPECT_EQ(emergencyRequests("GET", "/contacts"), loadsBefore + 2);
  EXPECT_EQ(screen_->view().heading, "Meine Notfall-Kontakte (1/5)");
}

TEST_F(EmergencyContactsScreenTest, TheAddDialogOffersTheActiveContactsThresholdAndN) {
  show();
  EXPECT_EQ(screen_->newContactDefaults(), (std::pair<std::string, std::string>{"2", "3"}));
  // The revoked contact comes first with 1 of 1 and must be passed over for the accepted one's 3
  // of 4.
  emergency_.contacts() = {{{"id", "c1"}, {"status", "revoked"}, {"threshold", 1}, {"n", 1}},
                           {{"id", "c2"}, {"status", "accepted"}, {"threshold", 3}, {"n", 4}}};
  runUntilComplete(screen_->loadData());
  EXPECT_EQ(screen_->newContactDefaults(), (std::pair<std::string, std::string>{"3", "4"}));
}

TEST_F(EmergencyContactsScreenTest, ADamagedKeyIsResetAndAWrongPasswordIsTold) {
  X25519KeyPair pair = generateX25519KeyPair();
  // A blob without kdf parameters cannot be opened under any password, so it counts as damaged and
  // not as a wrong password.
  emergency_.settings() = {
      {"publicKey", pair.publicKey},
      {"encryptedPrivateKey", {{"data", "AA=="}, {"iv", "AA=="}, {"tag", "AA=="}}}};
  emergency_.contacts() = {{{"id", "c1"}, {"status", "accepted"}}, {{"id", "c2"}}};
  show();
  context_.dialogs.answers = {true};
  // One answer is queued for the whole run: the password given for the failed opening also seals
  // the new pair.
  dialogs_.passwords.push_back(kMasterPassword);
  runUntilComplete(screen_->setUp());
  ASSERT_EQ(context_.dialogs.asked, std::vector<std::string>{"Notfall-Schlüssel beschädigt"});
  EXPECT_TRUE(context_.dialogs.questions[0].text.ends_with(
      "\n\nWenn du fortfährst, werden deine bestehenden Notfall-Kontakte kryptographisch "
      "unbrauchbar. Du musst sie nach dem Reset neu einladen."));
  EXPECT_EQ(context_.dialogs.questions[0].confirmLabel, "Schlüssel zurücksetzen");
  EXPECT_EQ(emergencyRequests("POST", "/keypair/reset"), 1u);
  EXPECT_EQ(emergencyRequests("PUT", "/settings"), 1u);
  EXPECT_EQ(lastBar(),
            "Notfall-Schlüssel zurückgesetzt. 2 Kontakt(e) entfernt — bitte neu einladen.");
  // The heading counts listed contacts whatever their status, so the reset does not bring it down
  // to 0.
  EXPECT_EQ(screen_->view().heading, "Meine Notfall-Kontakte (2/5)");

  // By now the stored blob is intact, so a failed opening points to the password.
  dialogs_.passwords.push_back("falsch");
  runUntilComplete(screen_->setUp());
  EXPECT_EQ(context_.dialogs.asked.back(), "Master-Passwort falsch");
  // No cancel label: this dialog only informs, and no new settings are sent after it.
  EXPECT_EQ(context_.dialogs.questions.back().cancelLabel, "");
  EXPECT_EQ(context_.dialogs.questions.back().confirmLabel, "OK");
  EXPECT_EQ(emergencyRequests("PUT", "/settings"), 1u);
}

TEST_F(EmergencyContactsScreenTest, TheCardsFillInWhatAContactLacksAndCountEveryListedOne) {
  emergency_.settings() = {{"publicKey", generateX25519KeyPair().publicKey}};
  // An object with no fields at all: the email, the status and both numbers have to get a default
  // text.
  emergency_.contacts() = {json::object(),
                           {{"id", "c2"},
                            {"contactEmail", "bea@example.de"},
                            {"status", "revoked"},
                            {"threshold", 2},
                            {"n", 3}}};
  show();
  EmergencyContactsView view = screen_->view();
  EXPECT_EQ(view.heading, "Meine Notfall-Kontakte (2/5)");
  ASSERT_EQ(view.cards.size(), 2u);
  EXPECT_EQ(view.cards[0].email, "?");
  EXPECT_EQ(view.cards[0].line, "Status: unknown - Threshold ?/?");
  EXPECT_EQ(view.cards[1].line, "Status: revoked - Threshold 2/3");
}

TEST_F(EmergencyContactsScreenTest, RemovingAsksThenDeletesAndLoadsAgain) {
  emergency_.settings() = {{"publicKey", generateX25519KeyPair().publicKey}};
  emergency_.contacts() = {{{"id", "c7"}, {"contactEmail", "bea@example.de"}}};
  show();
  // The first question is refused and the second confirmed, so the single DELETE belongs to the
  // second call.
  context_.dialogs.answers = {false, true};
  runUntilComplete(screen_->removeContact(screen_->contacts()[0]));
  EXPECT_EQ(emergencyRequests("DELETE", "/contacts/c7"), 0u);
  runUntilComplete(screen_->removeContact(screen_->contacts()[0]));
  EXPECT_EQ(context_.dialogs.asked,
            (std::vector<std::string>{"Kontakt entfernen?", "Kontakt entfernen?"}));
  EXPECT_EQ(emergencyRequests("DELETE", "/contacts/c7"), 1u);
  // The removed contact is still listed, now as revoked; the threshold reads ?/? because this
  // contact never had one.
  EXPECT_EQ(screen_->view().cards[0].line, "Status: revoked - Threshold ?/?");

  fake_.script("DELETE", "/api/emergency/contacts/c7", FakeAnswer::reset());
  context_.dialogs.answers = {true};
  runUntilComplete(screen_->removeContact(screen_->contacts()[0]));
  EXPECT_EQ(lastBar(), "Keine Verbindung zum Server. Bitte Internet prüfen.");
}

TEST_F(EmergencyContactsScreenTest, AScreenClosedWhileThePasswordIsAskedSendsNothingMore) {
  show();
  setUpKeypair();
  const size_t before = emergencyRequestCount();
  // Disposing the context while the dialog is open stands for closing the screen. The password
  // still arrives afterwards, and the action has to notice that its screen is gone.
  dialogs_.whileOpen = [this] { context_.dispose(); };
  dialogs_.contacts.push_back(EmergencyContactFields{"bea@example.de", 2, 3});
  dialogs_.passwords.push_back(kMasterPassword);
  runUntilComplete(screen_->addContact());
  EXPECT_EQ(emergencyRequestCount(), before);
  EXPECT_TRUE(context_.snackSurface.shown.empty());
}

}  // namespace
}  // namespace brimlode::sharing
