/*
 * Tests the recovery code card, the master password form and dialog, and the bridge status dialog,
 * mostly by opening them from a settings row and pressing their buttons. The fixture's helpers
 * look at the navigator's top screen to find the dialog that is open, to answer a password prompt
 * lying over it, and to notice that it has closed. The vault work goes on after a click returns,
 * so the tests keep the main context running until the screen is no longer busy or is gone. The
 * form rules are checked separately, without a window.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/views/bridge_status_dialog.h"
#include "shell/views/change_master_password_dialog.h"
#include "shell/views/password_field.h"
#include "shell/views/recovery_code_card_view.h"
#include "shell/views/settings_screen_view.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/fake_bridge_status.h"
#include "tests/shell/services_window_fixture.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views {
namespace {

using brimlode::testing::drainMainContext;
using brimlode::testing::iterateMainContextWhile;
using brimlode::testing::kMasterPassword;
using brimlode::testing::runUntilComplete;
using Place = SettingsRowPlace;
using views::testing::buttonLabelled;
using views::testing::labelsBelow;

// Must satisfy the form rules, here with capitals and digits, and must differ from
// kMasterPassword, because the change test tells two vaults apart by which of the two passwords
// opens them.
constexpr char kNewPassword[] = "Neues-Passwort-2027";

// Compares whole label texts, so a label that merely contains the text does not count.
bool containsText(Gtk::Widget& root, const std::string& text) {
  for (Gtk::Label* label : labelsBelow(root)) {
    if (label->get_text() == text) return true;
  }
  return false;
}

// Searches depth first and returns the first field found, or null. The root is tested before its
// children, so a field that is itself a container is returned and not searched.
PasswordField* passwordFieldBelow(Gtk::Widget& root) {
  if (auto* field = dynamic_cast<PasswordField*>(&root)) return field;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (PasswordField* field = passwordFieldBelow(*child)) return field;
    }
  }
  return nullptr;
}

// The settings page over an unlocked vault, from which its two security dialogs open.
class SettingsSecurityDialogsTest : public brimlode::testing::ServicesWindowTest {
 protected:
  // The vault is unlocked before the page is built, so the page starts from the open state.
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    createLockedVault();
    runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
    page_ = showPage<SettingsScreenView>(480, 900, [](ScreenContext& context) {
      return std::make_unique<SettingsScreenView>(context, SettingsScreenOptions{});
    });
  }
  // Null when the top screen has another type, so the same call serves to fetch a dialog, to check
  // which one is open and to wait for one to close.
  template <typename Screen>
  Screen* top() {
    return dynamic_cast<Screen*>(shell_->navigator().top()->screen());
  }
  // Clicks on page_, so a test that shows its own settings page has to point page_ at it first.
  void open(Place place) {
    dynamic_cast<Gtk::Button*>(page_->rowWidget(place))->clicked();
    drainMainContext();
  }
  // Answers the master-password prompt on top: the text, or cancel without one.
  void answerPrompt(const std::optional<std::string>& password) {
    auto* prompt = dynamic_cast<WidgetScreen*>(shell_->navigator().top()->screen());
    // A failed assertion leaves just this helper; the calling test carries on.
    ASSERT_EQ(prompt->typeName(), "MasterPasswordPromptDialog");
    if (!password) {
      buttonLabelled(prompt->widget(), "Abbrechen")->clicked();
    } else {
      PasswordField* field = passwordFieldBelow(prompt->widget());
      ASSERT_NE(field, nullptr);
      field->entry().set_text(*password);
      buttonLabelled(prompt->widget(), "Bestätigen")->clicked();
    }
    drainMainContext();
  }
  // Runs a card action through the prompt and waits for the service.
  void runCardAction(RecoveryCodeCard& card, RecoveryCodeAction action,
                     const std::optional<std::string>& password) {
    card.actionButton(action)->clicked();
    drainMainContext();
    answerPrompt(password);
    // The order of the two conditions matters: the card's state is read only while it is still the
    // top screen, since a successful disable closes the card and the reference may then be dead.
    // After a cancelled prompt the card is not busy, so the wait ends at once.
    iterateMainContextWhile([&] {
      auto* shown = top<RecoveryCodeCard>();
      return shown == &card && card.state().isBusy;
    });
    drainMainContext();
  }
  // Empty when no message is showing.
  std::string snackText() {
    const auto& bar = shell_->snacks().current();
    return bar ? bar->message : "";
  }

  SettingsScreenView* page_ = nullptr;
};

TEST_F(SettingsSecurityDialogsTest, RecoveryCardEnablesRegeneratesAndDisables) {
  EXPECT_EQ(page_->rowSubtitle(Place::recoveryCode)->get_text(),
            "Inaktiv — aktivieren um Passwort-Verlust abzusichern");
  open(Place::recoveryCode);
  RecoveryCodeCard* card = top<RecoveryCodeCard>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->statusLabel()->get_text(), "Recovery inaktiv");

  // Cancelled: nothing; wrong: the service's message, the card stays.
  runCardAction(*card, RecoveryCodeAction::enable, std::nullopt);
  EXPECT_EQ(card->errorLabel(), nullptr);
  EXPECT_FALSE(vault_.isRecoveryEnabled());
  runCardAction(*card, RecoveryCodeAction::enable, "falsch");
  // It must be the same card object, because the next action goes through the same pointer.
  ASSERT_EQ(top<RecoveryCodeCard>(), card);
  ASSERT_NE(card->errorLabel(), nullptr);
  EXPECT_FALSE(card->errorLabel()->get_text().empty());
  EXPECT_FALSE(vault_.isRecoveryEnabled());

  runCardAction(*card, RecoveryCodeAction::enable, kMasterPassword);
  ASSERT_TRUE(card->state().shownCode.has_value());
  EXPECT_TRUE(containsText(card->widget(),
                           "Dieser Code wird NUR jetzt angezeigt. Bewahre ihn sicher auf!"));
  // The words are numbered, so the label "24." shows that the list reaches the last word.
  EXPECT_TRUE(containsText(card->widget(), "24."));
  EXPECT_TRUE(vault_.isRecoveryEnabled());
  // While a code is shown there is no regenerate button; the card has to be closed and opened
  // again first.
  EXPECT_EQ(card->actionButton(RecoveryCodeAction::regenerate), nullptr);
  card->closeButton().clicked();
  drainMainContext();
  EXPECT_EQ(top<RecoveryCodeCard>(), nullptr);
  EXPECT_EQ(page_->rowSubtitle(Place::recoveryCode)->get_text(),
            "Aktiv — 24-Wörter Code kann Master-Passwort zurücksetzen");

  // Reopened: only the status; regenerating shows new words once.
  open(Place::recoveryCode);
  // Fetched again after every opening, as the earlier pointer belongs to the closed card.
  card = top<RecoveryCodeCard>();
  EXPECT_EQ(card->statusLabel()->get_text(), "Recovery aktiv");
  EXPECT_FALSE(card->state().shownCode.has_value());
  runCardAction(*card, RecoveryCodeAction::regenerate, kMasterPassword);
  EXPECT_TRUE(card->state().shownCode.has_value());
  card->closeButton().clicked();
  drainMainContext();

  open(Place::recoveryCode);
  card = top<RecoveryCodeCard>();
  runCardAction(*card, RecoveryCodeAction::disable, kMasterPassword);
  // Disabling has no code to show, so the card closes by itself, whereas after enabling it stays
  // until closed by hand.
  EXPECT_EQ(top<RecoveryCodeCard>(), nullptr);
  EXPECT_FALSE(vault_.isRecoveryEnabled());
  EXPECT_EQ(page_->rowSubtitle(Place::recoveryCode)->get_text(),
            "Inaktiv — aktivieren um Passwort-Verlust abzusichern");

  // Turned off, it can be turned on again.
  open(Place::recoveryCode);
  card = top<RecoveryCodeCard>();
  EXPECT_EQ(card->statusLabel()->get_text(), "Recovery inaktiv");
  runCardAction(*card, RecoveryCodeAction::enable, kMasterPassword);
  EXPECT_TRUE(card->state().shownCode.has_value());
  EXPECT_TRUE(vault_.isRecoveryEnabled());
}

TEST(ChangeMasterPasswordFormTest, ChecksTheThreeFieldsTogether) {
  struct Case {
    const char* current;
    const char* next;
    const char* confirmation;
    // An empty optional means that the field must report no error.
    std::optional<std::string> currentError, newError, confirmationError;
  };
  // The first two passwords each miss one rule: "abcdefghijk1" has a digit but no capital, and
  // "Abcdefghijkl" ends in the letter l, not the digit 1. The fourth row shows that the fields are
  // judged independently, so a missing current password and a mismatch are reported together. In
  // the last row two empty texts match, so the confirmation gets no error.
  const Case cases[] = {
      {"alt", "abcdefghijk1", "abcdefghijk1", {}, "Mindestens ein Großbuchstabe erforderlich.", {}},
      {"alt", "Abcdefghijkl", "Abcdefghijkl", {}, "Mindestens eine Ziffer erforderlich.", {}},
      // Shorter than the recommended 16: advice only, never shown.
      {"alt", "Abcdefghijk1", "Abcdefghijk1", {}, {}, {}},
      {"", "Abcdefghijk1", "Abcdefghijk2", "Pflichtfeld", {}, "Stimmt nicht überein"},
      {"alt", "", "", {}, "Pflichtfeld", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    const ChangeMasterPasswordErrors errors =
        checkChangeMasterPasswordForm(c.current, c.next, c.confirmation);
    EXPECT_EQ(errors.current, c.currentError);
    EXPECT_EQ(errors.newPassword, c.newError);
    EXPECT_EQ(errors.confirmation, c.confirmationError);
    EXPECT_EQ(errors.valid(), !c.currentError && !c.newError && !c.confirmationError);
  }
}

TEST_F(SettingsSecurityDialogsTest, ChangeDialogKeepsTextsOnAWrongPasswordAndChangesOnTheRight) {
  EXPECT_EQ(page_->rowSubtitle(Place::changeMasterPassword)->get_text(),
            "Neues Master-Passwort festlegen");
  brimlode::testing::FakeFirmVaultCreator firmVaults;
  // This vault shares the master password with the first, so the end of the test can show that the
  // change reached just one of them.
  runUntilComplete(vault_.addVault("Zweiter", false, firmVaults));
  open(Place::changeMasterPassword);
  ChangeMasterPasswordDialog* dialog = top<ChangeMasterPasswordDialog>();
  ASSERT_NE(dialog, nullptr);

  dialog->newField().entry().set_text("abcdefghijk1");
  dialog->changeButton().clicked();
  drainMainContext();
  // The error indexes follow the fields: 0 is the current password, 1 the new one, 2 the
  // confirmation. Only the new one was filled in, so the empty confirmation differs from it.
  EXPECT_EQ(dialog->fieldError(0).get_text(), "Pflichtfeld");
  EXPECT_EQ(dialog->fieldError(1).get_text(), "Mindestens ein Großbuchstabe erforderlich.");
  EXPECT_EQ(dialog->fieldError(2).get_text(), "Stimmt nicht überein");
  EXPECT_TRUE(dialog->fieldError(2).get_visible());

  // These texts pass the form check, so the wrong current password is found only when the vault
  // tries it.
  dialog->currentField().entry().set_text("falsches-Passwort");
  dialog->newField().entry().set_text(kNewPassword);
  dialog->confirmField().entry().set_text(kNewPassword);
  dialog->changeButton().clicked();
  // While busy: fields, buttons and every way of closing are blocked.
  ASSERT_TRUE(dialog->busy());
  EXPECT_FALSE(dialog->cancelButton().get_sensitive());
  EXPECT_FALSE(dialog->changeButton().get_sensitive());
  EXPECT_FALSE(dialog->currentField().get_sensitive());
  EXPECT_FALSE(shell_->navigator().maybePop());
  iterateMainContextWhile([&] { return dialog->busy(); });
  drainMainContext();
  ASSERT_EQ(top<ChangeMasterPasswordDialog>(), dialog);
  // A wrong password is reported in the snack bar, not at the field, and the earlier "Pflichtfeld"
  // is gone.
  EXPECT_FALSE(dialog->fieldError(0).get_visible());
  EXPECT_EQ(snackText(), "Aktuelles Passwort ist falsch.");
  EXPECT_EQ(shell_->snacks().current()->duration, std::chrono::seconds(4));
  EXPECT_EQ(dialog->currentField().entry().get_text(), "falsches-Passwort");
  EXPECT_EQ(dialog->newField().entry().get_text(), kNewPassword);
  EXPECT_EQ(dialog->confirmField().entry().get_text(), kNewPassword);

  // Only this field is typed again; the change relies on the other two having kept their texts.
  dialog->currentField().entry().set_text(kMasterPassword);
  dialog->changeButton().clicked();
  // Waits on the navigator rather than on dialog->busy(), because success closes the dialog and
  // its pointer may no longer be used.
  iterateMainContextWhile([&] { return top<ChangeMasterPasswordDialog>() != nullptr; });
  drainMainContext();
  EXPECT_EQ(snackText(), "Master-Passwort geändert");

  // The changed vault opens with the new password only; the second one keeps the old.
  const std::string changed = vault_.currentVault()->name;
  // The name is copied before locking, and the vaults are locked again before the second attempt,
  // so each password is tried from a locked state.
  vault_.lockAll();
  runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kNewPassword)));
  EXPECT_EQ(vault_.currentVault()->name, changed);
  vault_.lockAll();
  runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
  EXPECT_EQ(vault_.currentVault()->name, "Zweiter");
}

TEST_F(SettingsSecurityDialogsTest, TheBridgeDialogShowsTheStateAndClosesWithOk) {
  brimlode::testing::FakeBridgeStatus bridge;
  bridge.running = true;
  bridge.connections = 2;
  // A second settings page goes on top of the one from SetUp, this time with the bridge row
  // registered; page_ then refers to it so that open() clicks there.
  page_ = pushPage<SettingsScreenView>([&bridge](ScreenContext& context) {
    return std::make_unique<SettingsScreenView>(
        context, SettingsScreenOptions{
                     .registrations = {browserAutofillRow(bridge, &showBridgeStatusDialog)}});
  });
  // The subtitle joins running state, registration and connection count; two connections take the
  // plural, one the singular further down.
  EXPECT_EQ(page_->rowSubtitle(Place::browserAutofill)->get_text(),
            "Aktiv • NMH nicht gefunden • 2 Verbindungen");
  bridge.connections = 1;
  bridge.registered = true;
  // Setting the fields alone announces nothing; this call tells the row to read them again.
  bridge.change();
  drainMainContext();
  EXPECT_EQ(page_->rowSubtitle(Place::browserAutofill)->get_text(),
            "Aktiv • Browser registriert • 1 Verbindung");
  open(Place::browserAutofill);
  auto* dialog = top<WidgetScreen>();
  ASSERT_EQ(dialog->typeName(), "BridgeStatusDialog");
  EXPECT_TRUE(containsText(dialog->widget(), "Bridge-Status"));
  EXPECT_TRUE(containsText(dialog->widget(), "Aktiv (Port 4711)"));
  EXPECT_TRUE(containsText(dialog->widget(), "Registriert"));
  buttonLabelled(dialog->widget(), "OK")->clicked();
  drainMainContext();
  // OK removes just the dialog, leaving the same page object on top.
  EXPECT_EQ(top<SettingsScreenView>(), page_);
}

}  // namespace
}  // namespace brimlode::shell::views
