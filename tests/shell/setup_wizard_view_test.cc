/*
 * Clicks through the setup wizard's real widgets in a window, from the welcome page to a vault
 * file with a recovery block. Buttons are found by their visible names and texts are typed into
 * the entries, while the view's controller supplies the secret values a user would read off the
 * screen, such as the code and the positions asked for. The snack bar, the fake system clipboard
 * and the file on disk show the results. Copying and creating finish later on the main loop, so
 * the tests iterate it until the awaited state appears.
 */
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "core/envelope/vault_file.h"
#include "core/storage/vault_storage.h"
#include "shell/views/setup_wizard_view.h"
#include "tests/shell/services_window_fixture.h"

namespace brimlode::shell::views {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::drainMainContext;
using brimlode::testing::iterateMainContextWhile;
using brimlode::testing::runUntilComplete;

constexpr char kPassword[] = "Sommer-Regen-2024!";

using testing::buttonNamed;

// The wizard as the start screen shows it without a vault, on a device without biometrics.
class SetupWizardViewTest : public brimlode::testing::ServicesWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    authentication_.setDeviceSupported(false);
    runUntilComplete(vault_.initialize());
    // The restore step's factory is left empty, and the first test expects no button for restoring
    // from the cloud. Device support and the vault service are set up before the page is built.
    view_ = showPage<SetupWizardView>(480, 1000, [](ScreenContext& context) {
      return std::make_unique<SetupWizardView>(context, SetupRestoreStepFactory{});
    });
  }
  // Looks the button up anew on each call, since the buttons change with the step. A missing
  // button ends this helper but not the test. Draining afterwards lets the work started by the
  // click finish before the next check.
  void press(const std::string& name) {
    Gtk::Button* button = buttonNamed(window_, name);
    ASSERT_NE(button, nullptr) << name;
    button->clicked();
    drainMainContext();
  }
  std::optional<std::string> shownBar() {
    const std::optional<SnackBar>& bar = shell_->snacks().current();
    return bar ? std::optional(bar->message) : std::nullopt;
  }

  SetupWizardView* view_ = nullptr;
};

TEST_F(SetupWizardViewTest, FromTheWelcomeThroughTheCheckedWordsToTheVault) {
  EXPECT_EQ(view_->shownStep(), SetupStep::welcome);
  EXPECT_EQ(buttonNamed(window_, "Tresor aus Cloud wiederherstellen"), nullptr);
  press("Neuen Tresor erstellen");
  ASSERT_EQ(view_->shownStep(), SetupStep::masterPassword);

  view_->passwordField().entry().set_text("kurz");
  // Kept to compare with the longer password below: the test asks for a higher level, not for a
  // particular one.
  const int weak = view_->strengthMeter().level();
  EXPECT_FALSE(view_->passwordError().get_visible());  // checked on "Weiter" only
  press("Weiter");
  EXPECT_TRUE(view_->passwordError().get_visible());
  EXPECT_EQ(view_->passwordError().get_text(), "Mindestens 12 Zeichen erforderlich");
  // The confirmation is still empty and so differs from the four letters typed above; both errors
  // show at the same time.
  EXPECT_EQ(view_->confirmError().get_text(), "Passwörter stimmen nicht überein");
  view_->passwordField().entry().set_text(kPassword);
  EXPECT_GT(view_->strengthMeter().level(), weak);
  view_->confirmField().entry().set_text(kPassword);
  press("Weiter");
  ASSERT_EQ(view_->shownStep(), SetupStep::recovery);

  press("Recovery-Code aktivieren (empfohlen)");
  ASSERT_NE(view_->wordGrid(), nullptr);
  // The labels below the grid include more than the numbers, so the test looks for "1." to "24."
  // in the set and ignores the rest.
  std::set<std::string> numbers;
  for (Gtk::Label* label : testing::labelsBelow(*view_->wordGrid())) {
    numbers.insert(label->get_text());
  }
  for (int position = 1; position <= 24; ++position) {
    EXPECT_TRUE(numbers.contains(std::to_string(position) + ".")) << position;
  }
  view_->wordGrid()->copyButton().clicked();
  // The copy is not finished when the click returns. The bar is the sign that it has ended, and
  // only then is the clipboard compared with the code.
  iterateMainContextWhile([this] { return !shownBar(); });
  EXPECT_EQ(shownBar(), "In Zwischenablage kopiert (temporär!)");
  EXPECT_EQ(shell_->snacks().current()->duration, 2s);
  const std::string code(view_->controller().state().recovery.recoveryCode->textView());
  EXPECT_EQ(system_.text, code);

  Gtk::Button* next = buttonNamed(window_, "Weiter");
  ASSERT_NE(next, nullptr);
  // The button follows the box directly, so the word check cannot be reached before the code is
  // marked as saved.
  EXPECT_FALSE(next->get_sensitive());
  view_->codeSavedBox()->set_active(true);
  EXPECT_TRUE(next->get_sensitive());
  press("Weiter");
  RecoveryWordCheckView* check = view_->wordCheckView();
  ASSERT_NE(check, nullptr);
  const std::vector<std::string_view> words = recoveryCodeWords(code);
  const std::array<size_t, 3> positions = view_->controller().wordCheck()->checkPositions();
  for (size_t i = 0; i < 3; ++i) {
    // The accessible name counts from one: position 6 is announced as "Wort Nr. 7".
    EXPECT_EQ(check->field(i).get_accessible()->get_name(),
              "Wort Nr. " + std::to_string(positions[i] + 1));
    check->field(i).set_text(std::string(words[positions[i]]));
  }
  check->confirmButton().clicked();
  // The vault opens first; the recovery block follows before the flow ends.
  iterateMainContextWhile([this] {
    // Both conditions are needed: isCreating alone would also be false if the creation had not
    // begun, and the unlocked state alone comes too early for the file check.
    return vault_.state() != core::VaultState::unlocked || view_->controller().state().isCreating;
  });
  std::optional<core::VaultFile> file =
      runUntilComplete(core::readVaultFile(core::defaultVaultFilePath()));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->hasCompleteRecovery());
}

TEST_F(SetupWizardViewTest, AFailingClipboardAsksToWriteTheCodeDown) {
  // Goes straight to the recovery step through the controller, as copying needs the words but no
  // password.
  view_->controller().goTo(SetupStep::recovery);
  view_->controller().enableRecovery();
  // Set before the click, so that the copy meets the failing clipboard. The error stays for six
  // seconds, against two for the success message.
  system_.writeFails = true;
  view_->wordGrid()->copyButton().clicked();
  iterateMainContextWhile([this] { return !shownBar(); });
  EXPECT_EQ(shownBar(), "Kopieren fehlgeschlagen — Recovery-Code bitte manuell notieren!");
  EXPECT_EQ(shell_->snacks().current()->duration, 6s);
  EXPECT_EQ(shell_->snacks().current()->type, core::SnackType::error);
}

}  // namespace
}  // namespace brimlode::shell::views
