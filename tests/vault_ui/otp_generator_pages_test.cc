// The code page and the generator as the home screen's pages, as the program registers them.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <chrono>

#include "shell/views/home_scaffold_view.h"
#include "shell/views/shell_extensions.h"
#include "tests/shell/services_window_fixture.h"
#include "vault_ui/views/password_generator_view.h"
#include "vault_ui/views/totp_overview_view.h"
#include "vault_ui/views/vault_screens.h"

namespace brimlode::vault_ui::views {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::drainMainContext;
using brimlode::testing::kMasterPassword;
using brimlode::testing::runUntilComplete;

// Positions among the home screen's destinations, used for selecting a page and for fetching its
// view alike.
constexpr int kOtpPage = 1;
constexpr int kGeneratorPage = 2;

class OtpGeneratorPagesTest : public brimlode::testing::ServicesWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    createLockedVault();
    runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
    runUntilComplete(
        vault_.addEntry(vault_.currentVaultId(),
                        {.id = "github",
                         .title = "GitHub",
                         .username = "max",
                         .otp = core::TotpConfig{.secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"}}));
    // The pages must be registered before the scaffold is built below, because it is given
    // extensions_.homePages at that point.
    addVaultScreens(extensions_);
    extensions_.addThemeCss();
    home_ = showPage<shell::views::HomeScaffoldView>(480, 900, [&](shell::ScreenContext& context) {
      return std::make_unique<shell::views::HomeScaffoldView>(context, extensions_.homePages,
                                                              shell::HomeStartTasks{});
    });
  }
  void select(int page) {
    home_->controller().selectDestination(page);
    settle();
  }
  void settle() {
    // Drawing can queue work in the main loop and that work can ask for another drawing, so one
    // pass might stop halfway.
    for (int pass = 0; pass < 3; ++pass) {
      shell::views::testing::snapshot(window_);
      drainMainContext();
    }
  }
  // Moves the fixture's clock by hand, so waiting 31 seconds costs no real time; settling lets the
  // views react.
  void advance(std::chrono::milliseconds by) {
    clock_.advanceBy(by);
    settle();
  }
  // Gives an empty string when no bar is shown, so a check against a message works in both cases.
  std::string barText() {
    const std::optional<shell::SnackBar>& bar = shell_->snacks().current();
    return bar ? bar->message : "";
  }
  TotpOverviewView& codes() { return dynamic_cast<TotpOverviewView&>(home_->page(kOtpPage)); }
  PasswordGeneratorView& generator() {
    return dynamic_cast<PasswordGeneratorView&>(home_->page(kGeneratorPage));
  }

  shell::views::ShellExtensions extensions_;
  shell::views::HomeScaffoldView* home_ = nullptr;
};

TEST_F(OtpGeneratorPagesTest, ATileCopiesItsCodeByClickAndByEnter) {
  select(kOtpPage);
  EXPECT_EQ(codes().countLabel().get_text(), "1 Code");
  EXPECT_FALSE(codes().emptyShown());
  ASSERT_EQ(codes().tiles().size(), 1u);
  TotpCodeTile& tile = *codes().tiles()[0];
  const std::string shown = tile.codeText();
  EXPECT_EQ(shown.size(), 7u);  // "123 456"

  tile.clicked();
  settle();
  // The tile shows a blank at index 3 that must not be copied: "123 456" becomes "123456".
  EXPECT_EQ(system_.text, shown.substr(0, 3) + shown.substr(4));
  EXPECT_EQ(barText(), "OTP-Code für \"GitHub\" kopiert");

  // Emptied so that the check after the Enter key cannot pass on the text left by the click.
  system_.text.reset();
  tile.grab_focus();
  shell::views::testing::pressKey(window_, GDK_KEY_Return);
  settle();
  EXPECT_EQ(system_.text, shown.substr(0, 3) + shown.substr(4));
}

TEST_F(OtpGeneratorPagesTest, AHiddenCodePageStandsStillAndCatchesUpWhenShown) {
  select(kOtpPage);
  TotpCodeTile& tile = *codes().tiles()[0];
  const std::string first = tile.codeText();
  const std::string ring = tile.ring().text();

  select(kGeneratorPage);
  // Longer than the usual 30-second step of TOTP codes, so a page that kept running while hidden
  // would show another code by now.
  advance(31s);
  EXPECT_EQ(tile.codeText(), first);
  EXPECT_EQ(tile.ring().text(), ring);

  select(kOtpPage);
  // The clock is now 32 seconds on, two past a full step, so the ring's text has to differ as well
  // as the code.
  advance(1s);
  EXPECT_NE(tile.codeText(), first);
  EXPECT_NE(tile.ring().text(), ring);
}

TEST_F(OtpGeneratorPagesTest, TheGeneratorFollowsItsControls) {
  select(kGeneratorPage);
  // The password is read after a pause, here and after each change of a control, so that a delayed
  // update has come through.
  advance(700ms);
  EXPECT_EQ(generator().passwordLabel().get_text().size(), 20u);

  generator().lengthScale().set_value(4);
  advance(700ms);
  EXPECT_EQ(generator().lengthLabel().get_text(), "4 Zeichen");
  EXPECT_EQ(generator().passwordLabel().get_text().size(), 4u);

  generator().copyButton().clicked();
  settle();
  EXPECT_EQ(generator().copyButtonText(), "Kopiert!");
  EXPECT_FALSE(generator().copyButton().get_sensitive());
  EXPECT_EQ(system_.text, generator().passwordLabel().get_text());
  // Copying is what puts a password into the history, so there is one entry although two lengths
  // were generated.
  ASSERT_EQ(generator().historyCopyButtons().size(), 1u);
  EXPECT_TRUE(generator().historyBox().get_visible());
  // Long enough for the confirmation on the button to give way to its normal text.
  advance(1200ms);
  EXPECT_EQ(generator().copyButtonText(), "Kopieren");

  for (CharClass kind : {CharClass::uppercase, CharClass::lowercase, CharClass::symbols}) {
    generator().classSwitch(kind).set_active(false);
  }
  // Three classes are off but digits remain, so nothing has been refused yet.
  EXPECT_NE(barText(), "Mindestens ein Zeichentyp muss aktiv sein");
  // Switching off the last class is refused. The switch has to return to on in both of its
  // properties, as GTK keeps the position (active) apart from the underlying state.
  generator().classSwitch(CharClass::digits).set_active(false);
  settle();
  EXPECT_TRUE(generator().classSwitch(CharClass::digits).get_active());
  EXPECT_TRUE(generator().classSwitch(CharClass::digits).get_state());
  EXPECT_EQ(barText(), "Mindestens ein Zeichentyp muss aktiv sein");
  advance(700ms);
  // No character outside the digits is found, so the password follows the one class left on.
  EXPECT_EQ(generator().passwordLabel().get_text().find_first_not_of("0123456789"),
            std::string::npos);
}

}  // namespace
}  // namespace brimlode::vault_ui::views
