// The unlock screen (plain, after a wrong password, during a lockout, with the biometric warning)
// and its page "Passwort vergessen?".
#include <memory>
#include <optional>
#include <vector>

#include "shell/biometric_key_refresh.h"
#include "shell/views/forgot_password_screen_view.h"
#include "shell/views/recovery_reset_form_widget.h"
#include "shell/views/unlock_screen_view.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/unlock_screen_fixture.h"

namespace brimlode::shell::views::gallery {
namespace {

// The services and the vault, made once: the toolkit keeps the documents folder of the first
// temporary home for the whole process.
brimlode::testing::UnlockScreenServices& lockedServices() {
  static brimlode::testing::UnlockScreenServices services;
  // Vault, biometric flag and declined answer are set up on the first call only. What the scenes
  // change afterwards is put back by the UnlockStage constructor.
  static const bool made = [] {
    services.createLockedVault();
    brimlode::testing::writeText(services.storage_, core::kBiometricEnabledKey, "true");
    // The automatic prompt is declined, so the screen stays as it is.
    services.authentication_.setAnswer(false);
    return true;
  }();
  (void)made;
  return services;
}

// A window with its shell over the root's services and the locked vault, without failures.
struct UnlockStage {
  // All unlock scenes share one set of services, so the constructor first undoes what an earlier
  // scene may have left. This happens before the push, so the screen is built from the clean state
  // whatever the order of the scenes.
  explicit UnlockStage(Gtk::Window& window)
      : services(lockedServices()),
        shell(window, routes, services.clock_, nullptr, &services.services_) {
    services.vault_.lockAll();
    // Clears the failures recorded by the lockout scene, which would otherwise show up in the
    // scenes after it.
    brimlode::testing::runUntilComplete(services.lockout_.recordSuccess());
    // Removes the biometric warning that the warning scene puts there.
    services.unlockSession_.refreshStatus().set(0, std::nullopt);
    // The builder writes to unlock through this, so the stage must not move. Its users create it
    // with make_shared.
    pages.emplace_back(shell.navigator().push(RouteKind::page, {}, [this](ScreenContext& context) {
      auto view = std::make_unique<UnlockScreenView>(context, std::vector<ForgotPasswordTab>{});
      unlock = view.get();
      return view;
    }));
    brimlode::testing::drainMainContext();
  }

  // Puts the page on top of the unlock screen and sets forgot from the builder. It doesn't drain
  // the main loop, so callers do that themselves when they are ready.
  void pushForgotPage() {
    pages.emplace_back(shell.navigator().push(RouteKind::page, {}, [this](ScreenContext& context) {
      auto view =
          std::make_unique<ForgotPasswordScreenView>(context, std::vector<ForgotPasswordTab>{});
      forgot = view.get();
      return view;
    }));
  }

  brimlode::testing::UnlockScreenServices& services;
  RouteTable routes;
  WindowShell shell;
  // One task for each pushed page, destroyed before shell because it is declared after it.
  std::vector<platform::Task<Navigator::Result>> pages;
  UnlockScreenView* unlock = nullptr;
  ForgotPasswordScreenView* forgot = nullptr;
};

// Common path of the scenes that show the unlock screen itself: build the stage, let prepare
// change it, drain, and focus the password field. The returned scene keeps the stage alive.
template <typename Prepare>
GalleryScene unlockScene(Gtk::Window& window, Prepare prepare) {
  auto stage = std::make_shared<UnlockStage>(window);
  prepare(*stage);
  brimlode::testing::drainMainContext();
  return {nullptr, &stage->unlock->passwordField().entry(), stage};
}

const GalleryRegistration plain{{"unlock-plain", 480, 720, [](Gtk::Window& window) {
                                   return unlockScene(window, [](UnlockStage&) {});
                                 }}};

const GalleryRegistration wrongPassword{
    {"unlock-error", 480, 720, [](Gtk::Window& window) {
       return unlockScene(window, [](UnlockStage& stage) {
         stage.unlock->passwordField().entry().set_text("falsch");
         stage.unlock->controller().submit(stage.unlock->passwordField().text());
         // The check of the password goes on after submit() returns, so the loop is run until the
         // controller is no longer busy. Stopping earlier would show the busy state instead of the
         // error.
         brimlode::testing::iterateMainContextWhile(
             [&stage] { return stage.unlock->controller().state().isBusy; });
       });
     }}};

const GalleryRegistration lockout{{"unlock-lockout", 480, 720, [](Gtk::Window& window) {
                                     return unlockScene(window, [](UnlockStage& stage) {
                                       // Records the failures directly in the lockout service, so
                                       // no password has to be checked five times.
                                       for (int failure = 0; failure < 5; ++failure) {
                                         stage.services.lockout_.recordFailure();
                                       }
                                       // Moves three seconds into the lockout, so the screen shows
                                       // a wait already under way. The clock is shared and isn't
                                       // set back for later scenes.
                                       stage.services.clock_.advanceBy(std::chrono::seconds(3));
                                     });
                                   }}};

const GalleryRegistration warning{{"unlock-biometric-warning", 480, 720, [](Gtk::Window& window) {
                                     return unlockScene(window, [](UnlockStage& stage) {
                                       // Set after the screen has been built, so the warning
                                       // reaches it as a change of the status.
                                       stage.services.unlockSession_.refreshStatus().set(
                                           3, std::string(kBiometricRefreshWarning));
                                     });
                                   }}};

const GalleryRegistration forgotPage{{"forgot-password", 480, 720, [](Gtk::Window& window) {
                                        // Doesn't go through unlockScene(), which would focus the
                                        // password field of the screen underneath.
                                        auto stage = std::make_shared<UnlockStage>(window);
                                        stage->pushForgotPage();
                                        brimlode::testing::drainMainContext();
                                        return GalleryScene{nullptr, nullptr, stage};
                                      }}};

const GalleryRegistration forgotPageWithError{
    {"forgot-password-error", 480, 900, [](Gtk::Window& window) {
       auto stage = std::make_shared<UnlockStage>(window);
       stage->pushForgotPage();
       // The page hands out its form under a more general type. The cast gives access to the
       // fields that this scene fills in.
       auto* form = dynamic_cast<RecoveryResetFormWidget*>(&stage->forgot->recoveryForm());
       // The strength meter's fade has ended when the window is drawn.
       auto fadeTime = std::make_shared<int64_t>(0);
       // Must be set before the password is typed: the fade then starts at 0 and is over once the
       // time has been moved on by kFadeMicros.
       form->strengthMeter().setTimeSource([fadeTime] { return *fadeTime; });
       // Six words only. Both password fields below get the same text, so a mismatch between them
       // is not what this scene shows.
       form->wordsField().get_buffer()->set_text("abandon ability able about above absent");
       form->newPasswordField().entry().set_text("Sommer-Regen-2024");
       *fadeTime += StrengthMeter::kFadeMicros;
       form->confirmationField().entry().set_text("Sommer-Regen-2024");
       form->submitButton().clicked();
       brimlode::testing::drainMainContext();
       return GalleryScene{nullptr, &form->submitButton(), stage};
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
