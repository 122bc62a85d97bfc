/*
 * Drives the controller of the sign-in card, and the text checks of the account dialogs, with
 * plain objects in place of a window. A submit reads the typed fields and sends a sign-in or a
 * registration to the fake cloud; its outcome shows in the error text, the snack bars, the emptied
 * fields and the count of callbacks. The card's mode decides which of the two requests goes out
 * and whether a password can be generated. The last two tests need no card and call plain
 * functions with tables of inputs and expected texts.
 */
#include "cloud/cloud_login_card.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/cloud_account_dialogs.h"
#include "cloud/cloud_account_failure.h"
#include "core/records/exceptions.h"
#include "platform/http/http_exceptions.h"
#include "platform/network_error.h"
#include "tests/fakes/fake_cloud_test.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/support/temp_home.h"

namespace brimlode::cloud {
namespace {

using testing::FakeAnswer;

// The card's two fields as plain texts.
struct TypedFields final : CloudLoginCardFields {
  std::string email() const override { return typedEmail; }
  platform::SecretBytes password() const override {
    return platform::SecretBytes::fromText(typedPassword);
  }
  void setPassword(const std::string& text) override { typedPassword = text; }
  void clearEmail() override { typedEmail.clear(); }
  void clearPassword() override { typedPassword.clear(); }
  std::string typedEmail;
  std::string typedPassword;
};

// The card's controller over a signed-out sync service against the fake.
class CloudLoginCardTest : public testing::FakeCloudTest {
 protected:
  CloudLoginCard& card() { return card_; }
  void submit() {
    // Input that is refused without a request may end the task at once, so the check below accepts
    // a finished task as well as a busy card.
    auto started = testing::startTracked(card_.submit());
    // Busy from the start of a request to its end.
    EXPECT_TRUE(started->done || card_.busy());
    waitFor(started);
  }
  size_t signInRequests() const {
    return fake_.requestsTo("POST", "/api/auth/login").size() +
           fake_.requestsTo("POST", "/api/auth/register").size();
  }

  testing::TempDir folder_;
  // Declaration order matters from the folder down to card_: the preferences need the folder's
  // path, the sync service needs the preferences, and the card is built from the page, the service
  // and the fields, with callbacks that write to generated_ and afterLogin_. Being last, the card
  // is also destroyed first.
  platform::Preferences preferences_{folder_.path() / "preferences.json"};
  SyncService sync_{preferences_, clock_, clock_, store_, endpoint()};
  testing::RecordingScreenContext page_;
  TypedFields fields_;
  std::vector<core::GeneratorOptions> generated_;
  int afterLogin_ = 0;
  CloudLoginCard card_{page_.context(), sync_, fields_,
                       [this](const core::GeneratorOptions& options) {
                         generated_.push_back(options);
                         return std::string("Generiert-1!");
                       },
                       [this] { ++afterLogin_; }};
};

TEST_F(CloudLoginCardTest, MissingValuesAreRefusedBeforeAnyRequest) {
  // Blanks alone do not count as an address, and an empty password is refused even beside a valid
  // address. The text is the same whichever value is missing.
  for (auto [email, password] : std::vector<std::pair<std::string, std::string>>{
           {"   ", "geheim"}, {"a@b.de", ""}, {"", ""}}) {
    fields_.typedEmail = email;
    fields_.typedPassword = password;
    submit();
    EXPECT_EQ(card().errorText(), "Bitte E-Mail und Passwort eingeben.") << email;
    EXPECT_FALSE(card().busy());
  }
  EXPECT_EQ(signInRequests(), 0u);
  EXPECT_TRUE(page_.snackSurface.shown.empty());
}

TEST_F(CloudLoginCardTest, ASuccessInEachModeShowsItsBarEmptiesTheFieldsAndCallsBack) {
  // The blanks are part of this account's password. The typed address loses its outer blanks on
  // the way, but the password must not: cut to "pw" it would no longer match the account.
  fake_.addAccount("a@b.de", " pw ", "u1");
  fields_.typedEmail = "  a@b.de ";
  fields_.typedPassword = " pw ";
  submit();
  EXPECT_EQ(fake_.requestsTo("POST", "/api/auth/login").at(0).body,
            R"({"email":"a@b.de","password":" pw "})");
  EXPECT_EQ(page_.snackSurface.shown, std::vector<std::string>{"Erfolgreich angemeldet!"});
  EXPECT_EQ(page_.snacks.current()->type, core::SnackType::success);
  EXPECT_EQ(page_.snacks.current()->duration, std::chrono::seconds(4));
  EXPECT_EQ(fields_.typedEmail, "");
  EXPECT_EQ(fields_.typedPassword, "");
  EXPECT_EQ(afterLogin_, 1);
  EXPECT_FALSE(card().busy());
  // A successful sign-in also makes the cloud the active sync provider; after a refused one the
  // provider stays local.
  EXPECT_EQ(sync_.activeProvider(), core::SyncProvider::pellix);

  card().switchMode();
  EXPECT_EQ(card().heading(), "Konto erstellen");
  EXPECT_EQ(card().submitLabel(), "Registrieren");
  fields_.typedEmail = "neu@b.de";
  fields_.typedPassword = "Sehr-geheim-1";
  submit();
  EXPECT_TRUE(fake_.hasAccount("neu@b.de"));
  EXPECT_EQ(page_.snackSurface.shown.back(), "Konto erstellt und angemeldet!");
  EXPECT_EQ(fields_.typedEmail, "");
  EXPECT_EQ(fields_.typedPassword, "");
  EXPECT_EQ(afterLogin_, 2);
}

TEST_F(CloudLoginCardTest, ARefusedSignInEmptiesOnlyThePasswordAndShowsTheCloudsText) {
  // The answer carries a code and no message, so the German text expected below is chosen on the
  // client side.
  fake_.script("POST", "/api/auth/login",
               FakeAnswer::with(401, R"({"code":"invalid_credentials"})"));
  fields_.typedEmail = "a@b.de";
  fields_.typedPassword = "falsch";
  submit();
  EXPECT_EQ(card().errorText(), "Ungültige Anmeldedaten.");
  EXPECT_EQ(fields_.typedEmail, "a@b.de");
  EXPECT_EQ(fields_.typedPassword, "");
  EXPECT_FALSE(card().busy());
  EXPECT_EQ(afterLogin_, 0);
  EXPECT_TRUE(page_.snackSurface.shown.empty());
  EXPECT_EQ(sync_.activeProvider(), core::SyncProvider::local);

  // A mode switch clears the error and keeps what was typed.
  fields_.typedPassword = "neu";
  card().switchMode();
  EXPECT_EQ(card().errorText(), std::nullopt);
  EXPECT_EQ(card().modeSwitchLabel(), "Bereits registriert");
  EXPECT_EQ(fields_.typedEmail, "a@b.de");
  EXPECT_EQ(fields_.typedPassword, "neu");
  card().switchMode();
  EXPECT_EQ(card().modeSwitchLabel(), "Neu registrieren");
}

TEST_F(CloudLoginCardTest, ACardThatWentDuringTheRequestShowsNothingAndCallsNoOneBack) {
  fake_.addAccount("a@b.de", "pw", "u1");
  fields_.typedEmail = "a@b.de";
  fields_.typedPassword = "pw";
  auto started = testing::startTracked(card().submit());
  // Comes after the submit has started and before its end is awaited. The task must still finish
  // without an error; its effects on the page and the callback are what is dropped.
  card().dispose();
  waitFor(started);
  EXPECT_EQ(started->failure(), "");
  EXPECT_TRUE(page_.snackSurface.shown.empty());
  EXPECT_EQ(afterLogin_, 0);
}

TEST_F(CloudLoginCardTest, TheGeneratorAsksForTwentyCharactersOfAllFourClassesAndShowsThem) {
  card().generatePassword();  // login mode offers no generator
  EXPECT_TRUE(generated_.empty());
  EXPECT_EQ(card().visibilityTooltip(), "Passwort anzeigen");
  card().switchMode();
  card().generatePassword();
  ASSERT_EQ(generated_.size(), 1u);
  EXPECT_EQ(generated_[0].length, 20);
  EXPECT_TRUE(generated_[0].uppercase && generated_[0].lowercase && generated_[0].digits &&
              generated_[0].symbols);
  EXPECT_EQ(fields_.typedPassword, "Generiert-1!");
  // Generating also unhides the field, so the tooltip now offers to hide it.
  EXPECT_FALSE(card().passwordHidden());
  EXPECT_EQ(card().visibilityTooltip(), "Passwort verbergen");
}

TEST(CloudAccountFormsTest, TheNewAddressAndTheConfirmationWord) {
  const std::optional<std::string> current = "Anna@X.de";
  struct Case {
    const char* typed;
    std::optional<std::string> message;
  };
  for (const Case& c : std::vector<Case>{
           {"", "Pflichtfeld"},
           {"   ", "Pflichtfeld"},
           {"abc", "Ungültige E-Mail-Adresse"},
           {"a b@x.de", "Ungültige E-Mail-Adresse"},
           {"a@x", "Ungültige E-Mail-Adresse"},
           {"a@@x.de", "Ungültige E-Mail-Adresse"},
           {" anna@x.DE ", "Entspricht der aktuellen E-Mail-Adresse"},
           {" new@x.de ", std::nullopt},
           {"jürgen@müller.de", std::nullopt},
       }) {
    EXPECT_EQ(checkNewEmail(c.typed, current), c.message) << c.typed;
  }
  EXPECT_EQ(checkNewEmail("anna@x.de", std::nullopt), std::nullopt);
  EXPECT_EQ(requiredFieldValidator(""), "Pflichtfeld");
  // This validator does not trim, so a single blank passes here, whereas checkNewEmail treats
  // blanks as a missing value.
  EXPECT_EQ(requiredFieldValidator(" "), std::nullopt);
  // The word must match exactly: lower case, a blank on either side and the spelling with OE are
  // refused.
  for (const char* refused : {"löschen", "LÖSCHEN ", " LÖSCHEN", "LOESCHEN", ""}) {
    EXPECT_EQ(checkDeleteConfirmation(refused), "Bitte exakt \"LÖSCHEN\" eingeben") << refused;
  }
  EXPECT_EQ(checkDeleteConfirmation("LÖSCHEN"), std::nullopt);
}

TEST(CloudAccountFormsTest, TheFailureTable) {
  // Takes the error by its concrete type, because make_exception_ptr stores a copy of the static
  // type it is given; passed as a base class, the errors could not be told apart.
  auto text = [](auto error) {
    return cloudAccountFailureText(std::make_exception_ptr(error), "Allgemein.");
  };
  EXPECT_EQ(text(core::PellixCloudException("Aktuelles Passwort ist falsch.")),
            "Aktuelles Passwort ist falsch.");
  for (const std::string& connection :
       {text(platform::SocketException("refused")), text(platform::ClientException("closed")),
        text(platform::HandshakeException("pin"))}) {
    EXPECT_EQ(connection, "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen.");
  }
  EXPECT_EQ(text(platform::NetworkTimeoutError("late")),
            "Zeitüberschreitung. Bitte später erneut versuchen.");
  EXPECT_EQ(text(std::runtime_error("other")), "Allgemein.");
  // An exception without its own row gets the caller's general text, and its own message "Tresor"
  // is not shown.
  EXPECT_EQ(text(core::VaultServiceException("Tresor")), "Allgemein.");
}

}  // namespace
}  // namespace brimlode::cloud
