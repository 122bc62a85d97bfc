#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "platform/subscription.h"
#include "shell/app_services.h"
#include "shell/route.h"
#include "shell/screen_state.h"
#include "shell/unlock_screen_host.h"

namespace brimlode::shell {

// What one shown unlock screen holds of its own. The failed-attempt count, the lockout and the
// biometric warning live longer (the lockout and the refresh status of the services), since every
// unlock replaces the screen.
struct UnlockScreenState {
  bool obscurePassword = true;
  bool isBusy = false;
  bool showBiometricButton = false;
  std::optional<std::string> errorText;
};

// The unlock screen's controller: the master password, biometric unlock with the per-vault keys,
// the lockout's countdown and the way to "Passwort vergessen?". A successful unlock does not
// navigate; the start screen follows the vault's state.
class UnlockScreen final : public UnlockScreenHost {
 public:
  // What the view does on the controller's behalf.
  struct ViewHooks {
    std::function<void()> clearPasswordField;
    std::function<void()> startShake;
  };

  // `context` is the screen's and must outlive it; the services come from it. The controller is
  // shown from its creation until dispose().
  UnlockScreen(const ScreenContext& context, ViewHooks hooks);
  UnlockScreen(const UnlockScreen&) = delete;
  UnlockScreen& operator=(const UnlockScreen&) = delete;

  const UnlockScreenState& state() const { return state_; }
  // Called after every change of what the screen shows.
  platform::Subscription addListener(std::function<void()> listener) {
    return changes_.addListener(std::move(listener));
  }

  // The current registry record's name, "Standard" without one.
  std::string vaultName() const;
  bool lockedOut() const { return services_.lockout.isLockedOut(); }
  // The countdown during a lockout, else the error text.
  std::optional<std::string> statusText() const;
  const std::optional<std::string>& biometricWarning() const {
    return services_.unlockSession.refreshStatus().warning();
  }
  bool canUnlock() const { return !state_.isBusy && !lockedOut(); }
  // The biometric button and "Passwort vergessen?" (which stays usable during a lockout).
  bool canUseSecondaryActions() const { return !state_.isBusy; }

  void toggleObscurePassword();
  // "Entsperren" and Enter in the password field.
  void submit(platform::SecretBytes password);
  // "Mit Biometrie entsperren".
  void unlockWithBiometrics();
  // "Passwort vergessen?": pushes the page that `page` builds unless an unlock runs.
  void openForgotPassword(RouteBuilder page);

  // After the first frame: the stored lockout, the vault service's error message, the biometric
  // button and, only when the vault is locked (not after a failure), the automatic prompt. A
  // screen that appears in the error state shakes once, for the failure that the screen before
  // it could not show.
  platform::Task<void> afterFirstFrame();

  // Leaving the screen: its sequences stop touching it after their next wait, and the lockout's
  // countdown no longer reaches it.
  void dispose() { alive_.revoke(); }
  bool shown() const { return context_.shown(); }
  platform::WeakLivenessToken liveness() const { return context_.liveness(); }

  // UnlockScreenHost
  bool isBusy() const override { return state_.isBusy; }
  void setBusy(bool busy) override;
  void setErrorText(std::optional<std::string> text) override;
  void clearPasswordField() override { hooks_.clearPasswordField(); }
  void startShake() override { hooks_.startShake(); }
  void hideBiometricButton() override;

 private:
  UnlockScreenContext sequenceContext();
  void notify() {
    changes_.update([] {});
  }

  // A page of the start screen goes while the start screen stays: its own liveness decides.
  platform::LivenessToken alive_;
  ScreenContext context_;
  const AppServices& services_;
  ViewHooks hooks_;
  UnlockScreenState state_;
  ScreenState changes_;
  platform::Subscription vaultSubscription_;
  platform::Subscription warningSubscription_;
};

}  // namespace brimlode::shell
