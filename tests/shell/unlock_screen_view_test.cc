/*
 * Works the real widgets of the unlock screen and of the pages reached from it, with the services
 * behind them and a locked vault. Tests type into entries, click buttons and run the main loop
 * until the controller is no longer busy, then read labels, sensitivity and visibility. Some
 * changes are made on a service directly, such as the lockout or the refresh status, to show that
 * the view follows it. The animation and strength meter tests supply the time themselves, so that
 * exact values can be expected at chosen moments.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/biometric_key_refresh.h"
#include "shell/views/forgot_password_screen_view.h"
#include "shell/views/recovery_reset_form_widget.h"
#include "shell/views/secret_entry_buffer.h"
#include "shell/views/strength_meter.h"
#include "shell/views/unlock_screen_view.h"
#include "shell/views/window_shell.h"
#include "tests/shell/services_window_fixture.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/file_text.h"

namespace brimlode::shell::views {
namespace {

using namespace std::chrono_literals;
using brimlode::testing::drainMainContext;
using brimlode::testing::iterateMainContextWhile;
using brimlode::testing::runUntilComplete;

// The unlock screen as the start screen shows it, on a window of the test display over the
// root's services with a locked vault.
class UnlockScreenViewTest : public brimlode::testing::ServicesWindowTest {
 protected:
  // The vault has to exist and be locked before the page is shown. The view gets an empty list of
  // additional tabs, which the test of the forgot page relies on.
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    createLockedVault();
    view_ = showPage<UnlockScreenView>(480, 720, [](ScreenContext& context) {
      return std::make_unique<UnlockScreenView>(context, std::vector<ForgotPasswordTab>{});
    });
  }
  void type(const std::string& text) {
    Gtk::Entry& entry = view_->passwordField().entry();
    entry.set_text(text);
  }
  // The drain after the wait runs callbacks that are still queued once the busy flag has fallen.
  void waitWhileBusy() {
    iterateMainContextWhile([this] { return view_->controller().state().isBusy; });
    drainMainContext();
  }
  // A hidden label counts as no text, so a message left in it is not mistaken for one the user
  // sees.
  std::string status() {
    return view_->statusLabel().get_visible() ? view_->statusLabel().get_text() : "";
  }

  // Not owned; the factory in SetUp hands the view over as a unique_ptr.
  UnlockScreenView* view_ = nullptr;
};

TEST_F(UnlockScreenViewTest, FieldHasTheFocusAndHoldsItsTextInASecretBuffer) {
  Gtk::Entry& entry = view_->passwordField().entry();
  EXPECT_TRUE(entry.has_focus());
  EXPECT_TRUE((entry.get_state_flags() & Gtk::STATE_FLAG_FOCUSED) != 0) << entry.get_state_flags();
  EXPECT_TRUE((entry.get_state_flags() & Gtk::STATE_FLAG_BACKDROP) == 0) << entry.get_state_flags();
  EXPECT_TRUE(SecretEntryBuffer::holdsSecret(entry.get_buffer()));
  EXPECT_FALSE(view_->biometricButton().get_visible());  // biometric unlock is off

  // Return on the empty field (the toolkit's key bindings need a real key code, so the field is
  // activated as Return does).
  entry.activate();
  EXPECT_EQ(status(), "Bitte Master-Passwort eingeben");

  // Typing, deleting and multi-byte characters go through the secret buffer.
  entry.set_text("Grüße");
  // Positions count characters, not bytes. Removing 1 up to 3 takes "rü" and leaves "Gße", and
  // inserting "rü" at 1 restores the word. Counted in bytes, the range would end in the middle of
  // the two-byte "ü".
  entry.delete_text(1, 3);
  int position = 1;
  entry.insert_text("rü", -1, position);
  EXPECT_EQ(view_->passwordField().text().textView(), "Grüße");
  EXPECT_FALSE(entry.get_visibility());
  Gtk::Button& toggle = *view_->passwordField().toggle();
  EXPECT_EQ(toggle.get_tooltip_text(), "Passwort anzeigen");
  toggle.clicked();
  EXPECT_TRUE(entry.get_visibility());
  EXPECT_EQ(toggle.get_tooltip_text(), "Passwort verbergen");

  type("falsch");
  entry.activate();
  // Checked before the main loop runs again: the button is disabled as soon as the field is
  // activated.
  EXPECT_FALSE(view_->unlockButton().get_sensitive());  // busy
  waitWhileBusy();
  EXPECT_EQ(status(), "Falsches Master-Passwort.");
  // A failed unlock empties the field, so the password has to be typed again.
  EXPECT_EQ(view_->passwordField().text().size(), 0u);
  EXPECT_TRUE(view_->unlockButton().get_sensitive());

  type(brimlode::testing::kMasterPassword);
  view_->unlockButton().clicked();
  waitWhileBusy();
  EXPECT_EQ(vault_.state(), core::VaultState::unlocked);
}

TEST_F(UnlockScreenViewTest, LockoutDisablesUnlockButLeavesTheForgotPage) {
  // Recorded on the lockout service without using the screen; the text and the button have to
  // follow by themselves.
  for (int failure = 0; failure < 5; ++failure) lockout_.recordFailure();
  EXPECT_EQ(status(), "Zu viele Fehlversuche. Bitte 30s warten.");
  EXPECT_FALSE(view_->unlockButton().get_sensitive());
  clock_.advanceBy(1s);
  EXPECT_EQ(status(), "Zu viele Fehlversuche. Bitte 29s warten.");
  // Enter does nothing; the field stays editable.
  type(brimlode::testing::kMasterPassword);
  view_->passwordField().entry().activate();
  // No main loop iteration lies between, so an unlock started by the activation would still show
  // as busy.
  EXPECT_FALSE(view_->controller().state().isBusy);
  EXPECT_TRUE(view_->passwordField().entry().get_editable());

  ASSERT_TRUE(view_->forgotButton().get_sensitive());
  view_->forgotButton().clicked();
  drainMainContext();
  Route* top = shell_->navigator().top();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(routeName(top), "ForgotPasswordScreen");
  auto* forgot = dynamic_cast<ForgotPasswordScreenView*>(top->screen());
  ASSERT_NE(forgot, nullptr);
  // The one page is the recovery form, since SetUp passed no further tabs.
  ASSERT_EQ(forgot->tabs().get_n_pages(), 1);
  EXPECT_EQ(forgot->tabs().get_tab_label_text(*forgot->tabs().get_nth_page(0)), "Recovery-Code");
  forgot->backButton().clicked();
  drainMainContext();
  EXPECT_EQ(routeName(shell_->navigator().top()), "UnlockScreen");
}

// The reset form of "Passwort vergessen?" on the vault's own recovery code.
TEST_F(UnlockScreenViewTest, ResetFormTakesTheCodeLooselyTypedAndRefusesTwentyThreeWords) {
  // Makes a new SecretBytes for every call that takes one by value.
  const auto master = [] {
    return platform::SecretBytes::fromText(brimlode::testing::kMasterPassword);
  };
  runUntilComplete(vault_.unlockWithPassword(master()));
  // Copied into a string because the view points into a temporary that is gone after this
  // statement.
  const std::string words(runUntilComplete(vault_.enableRecoveryCode(master())).textView());
  vault_.lockAll();
  const std::filesystem::path file = home_.documents() / "Brimlode/default.brimlode";
  // Read after the recovery code was enabled and the vault locked, so a later difference could
  // only come from the reset form.
  const std::string before = brimlode::testing::readFileText(file);

  view_->forgotButton().clicked();
  drainMainContext();
  auto* forgot = dynamic_cast<ForgotPasswordScreenView*>(shell_->navigator().top()->screen());
  ASSERT_NE(forgot, nullptr);
  auto& form = dynamic_cast<RecoveryResetFormWidget&>(forgot->recoveryForm());
  // Fills in the same valid new password twice, so the typed words alone decide the outcome.
  const auto submit = [&](const std::string& typed) {
    form.wordsField().get_buffer()->set_text(typed);
    form.newPasswordField().entry().set_text("NeuesPasswort123");
    form.confirmationField().entry().set_text("NeuesPasswort123");
    form.submitButton().clicked();
    iterateMainContextWhile([&] { return form.state().isBusy; });
    drainMainContext();
  };

  // Cuts at the last blank and leaves 23 of the 24 words. The refusal must not touch the vault
  // file.
  submit(words.substr(0, words.rfind(' ')));
  EXPECT_EQ(form.errorLabel().get_text(), "Ungültiger Recovery-Code (24 Wörter, BIP39).");
  EXPECT_TRUE(form.errorLabel().get_visible());
  EXPECT_EQ(brimlode::testing::readFileText(file), before);

  std::string loose = "  " + words + " \n";
  std::transform(loose.begin(), loose.end(), loose.begin(), ::toupper);
  // Doubles each blank between words. The search starts at 4, inside the first word, since two
  // blanks precede it and BIP39 words have at least three letters. In "  ABC DEF" the blank at 5
  // is doubled and the search goes on at 8, the "E"; going on at 6 would find the inserted blank
  // again and never end.
  for (size_t blank = loose.find(' ', 4); blank != std::string::npos;
       blank = loose.find(' ', blank + 3)) {
    loose.insert(blank, " ");
  }
  submit(loose);
  EXPECT_FALSE(form.errorLabel().get_visible());
  EXPECT_EQ(form.successLabel().get_text(),
            "Erfolg! 1 Tresor(e) wiederhergestellt. Du kannst dich jetzt mit dem neuen Passwort "
            "einloggen.");
  EXPECT_EQ(form.newPasswordField().text().size(), 0u);
  // Both directions are checked: the old password no longer opens the vault and the new one does.
  EXPECT_THROW(runUntilComplete(vault_.unlockWithPassword(master())), core::VaultServiceException);
  runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText("NeuesPasswort123")));
  EXPECT_TRUE(vault_.isUnlocked());
}

TEST_F(UnlockScreenViewTest, WarningBannerFollowsTheRefreshStatus) {
  EXPECT_FALSE(view_->warningBanner().get_visible());
  // The banner has to change within the call, as the main loop does not run before the check.
  unlockSession_.refreshStatus().set(3, std::string(kBiometricRefreshWarning));
  EXPECT_TRUE(view_->warningBanner().get_visible());
  EXPECT_EQ(view_->warningBanner().get_name(), "bioBgWarningBanner");
  unlockSession_.refreshStatus().set(0, std::nullopt);
  EXPECT_FALSE(view_->warningBanner().get_visible());
}

TEST_F(UnlockScreenViewTest, ShakeSwingsForHalfASecondAndThePulseGoesForthAndBack) {
  // With the frame clock stopped, time moves only through animateAt, in microseconds.
  view_->stopFrameClock();
  view_->animateAt(0);
  EXPECT_DOUBLE_EQ(view_->pulse(), 0.6);
  view_->animateAt(1'000'000);
  // The pulse climbs from 0.6 to 1.0 in two seconds and returns in the next two, so one second is
  // half-way, 0.8. The tolerance allows for rounding.
  EXPECT_NEAR(view_->pulse(), 0.8, 1e-9);
  view_->animateAt(2'000'000);
  EXPECT_DOUBLE_EQ(view_->pulse(), 1.0);
  view_->animateAt(4'000'000);
  EXPECT_DOUBLE_EQ(view_->pulse(), 0.6);

  EXPECT_EQ(view_->shakeOffset(), 0);
  view_->controller().startShake();
  std::vector<int> offsets;
  // Eleven samples, 50 ms apart, with both ends included; the last one falls exactly on the end of
  // the half second, where the offset must be 0 again.
  for (int64_t t = 4'000'000; t <= 4'500'000; t += 50'000) {
    view_->animateAt(t);
    offsets.push_back(view_->shakeOffset());
  }
  // Starts still, swings to both sides by up to about 12 and rests again.
  EXPECT_EQ(offsets.front(), 0);
  EXPECT_EQ(offsets.back(), 0);
  // The limit of 5 is well below the full swing, because samples 50 ms apart can miss the peaks.
  EXPECT_LT(*std::min_element(offsets.begin(), offsets.end()), -5);
  EXPECT_GT(*std::max_element(offsets.begin(), offsets.end()), 5);
}

TEST_F(UnlockScreenViewTest, StrengthMeterDrawsTheClampedLevelAndFades) {
  Gtk::Window window;
  StrengthMeter meter(true);
  window.add(meter);
  window.show_all();
  int64_t now = 0;
  // The meter reads the variable by reference, so its time stands still until the test adds to it.
  meter.setTimeSource([&now] { return now; });
  // The colour of an empty segment, taken before any score is set and used as reference below.
  const std::string track = meter.segmentColour(0);
  struct Row {
    int score;
    int coloured;
    const char* colour;
    const char* label;
    const char* accessible;
  };
  // Scores are limited to 0 to 4: -1 is shown as 0 with no coloured segment and 7 as 4 with all of
  // them.
  for (Row row : {Row{-1, 0, "#666666", "Kein Passwort", "Passwortstärke: Kein Passwort, 0 von 4"},
                  Row{2, 2, "#FF9900", "Mittel", "Passwortstärke: Mittel, 2 von 4"},
                  Row{7, 4, "#00FF00", "Sehr stark", "Passwortstärke: Sehr stark, 4 von 4"}}) {
    SCOPED_TRACE(row.score);
    meter.setScore(row.score);
    // Passes one whole fade, so the colours compared are the final ones.
    now += StrengthMeter::kFadeMicros;
    for (int segment = 0; segment < 4; ++segment) {
      EXPECT_EQ(meter.segmentColour(segment), segment < row.coloured ? row.colour : track);
    }
    EXPECT_EQ(meter.labelText(), row.label);
    EXPECT_EQ(meter.accessibleLabel(), row.accessible);
    EXPECT_EQ(meter.get_accessible()->get_name(), row.accessible);
  }
  // From 1 to 3: half-way through the fade the second segment lies between the two colours.
  meter.setScore(1);
  now += StrengthMeter::kFadeMicros;
  meter.setScore(3);
  // Segment 1 was empty at score 1 and is filled at score 3, so it is the one caught between two
  // colours. The check asks only that it equals neither end, not for an exact mixture.
  now += StrengthMeter::kFadeMicros / 2;
  const std::string between = meter.segmentColour(1);
  EXPECT_NE(between, track);
  EXPECT_NE(between, "#44CC44");
  now += StrengthMeter::kFadeMicros / 2;
  EXPECT_EQ(meter.segmentColour(1), "#44CC44");
  // The first segment was already filled at score 1; it takes the colour of the new level as well.
  EXPECT_EQ(meter.segmentColour(0), "#44CC44");
}

}  // namespace
}  // namespace brimlode::shell::views
