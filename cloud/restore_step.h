#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/restore_and_unlock_flow.h"
#include "cloud/sync_service.h"
#include "core/records/enumerations.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::cloud {

// One provider card of the restore step.
struct RestoreProviderTile {
  core::SyncProvider provider = core::SyncProvider::local;
  std::string name{};
  // The active provider while the sync service is connected: a check mark, no tap.
  bool connected = false;
};

// What the restore step shows.
struct RestoreStepModel {
  std::vector<RestoreProviderTile> tiles;
  // Connected: the box "Verbunden! ...", the password field and "Tresor wiederherstellen".
  bool showsPasswordForm = false;
  // A drive sign-in waits for the browser: "Warte auf Anmeldung im Browser...".
  bool waitsForBrowser = false;
  bool isRestoring = false;
  std::optional<std::string> restoreError;
};

// The controller of the setup wizard's step 4: the provider cards (the drives' sign-ins, the own
// cloud's sync page "/sync"), the restore form once a back-end is connected and the restore
// itself. It rebuilds whenever the sync service notifies.
class RestoreStep final : public RestoreStepScreen {
 public:
  struct ViewHooks {
    std::function<platform::SecretBytes()> password;
    std::function<void()> clearPassword;
  };

  // `back` shows the wizard's welcome step again.
  RestoreStep(const shell::ScreenContext& context, SyncService& sync, ViewHooks hooks,
              std::function<void()> back);
  RestoreStep(const RestoreStep&) = delete;
  RestoreStep& operator=(const RestoreStep&) = delete;
  ~RestoreStep() override { dispose(); }

  RestoreStepModel model() const;
  platform::Subscription addListener(std::function<void()> listener) {
    return changes_.addListener(std::move(listener));
  }

  // At creation: whether the device offers biometric authentication.
  platform::Task<void> loadBiometricAvailability();
  // A provider card; nothing for the connected one.
  void tapProvider(core::SyncProvider provider);
  // "Tresor wiederherstellen"; nothing while a restore runs.
  void restore();
  // "Zurück": the welcome step, without the error text.
  void back();
  void dispose();

  // RestoreStepScreen
  platform::WeakLivenessToken shown() const override { return context_.liveness(); }
  platform::SecretBytes enteredPassword() const override { return hooks_.password(); }
  void clearPassword() override { hooks_.clearPassword(); }
  void setRestoring(bool restoring) override;
  void setRestoreError(std::optional<std::string> error) override;
  bool biometricAvailable() const override { return biometricAvailable_; }

 private:
  void notify() {
    changes_.update([] {});
  }

  platform::LivenessToken alive_;
  shell::ScreenContext context_;
  SyncService& sync_;
  ViewHooks hooks_;
  std::function<void()> back_;
  bool biometricAvailable_ = false;
  bool isRestoring_ = false;
  std::optional<std::string> restoreError_;
  platform::Subscription syncChanges_;
  shell::ScreenState changes_;
};

}  // namespace brimlode::cloud
