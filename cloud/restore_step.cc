/*
 * Holds the state of the restore step and passes itself to restoreAndUnlockFlow as the screen that
 * flow reports to. Taps start coroutines that outlive the call, and their results come back
 * through the setters, which store a value and then notify the listeners, who read a fresh
 * model(). Changes in the sync service reach the same listeners, and dispose() cuts both paths.
 */
#include "cloud/restore_step.h"

#include <utility>

#include "platform/async/spawn.h"
#include "shell/app_services.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::cloud {

using core::SyncProvider;

// The context is tied to alive_, which is declared before context_ and so exists when its weak
// token is taken.
RestoreStep::RestoreStep(const shell::ScreenContext& context, SyncService& sync, ViewHooks hooks,
                         std::function<void()> back)
    : context_(context.forPart(alive_.weak())),
      sync_(sync),
      hooks_(std::move(hooks)),
      back_(std::move(back)) {
  syncChanges_ = sync_.addListener([this] { notify(); });
}

// Dropping the subscription ends the callbacks that capture `this`; revoking the token tells a
// suspended flow to leave this object alone.
void RestoreStep::dispose() {
  syncChanges_ = {};
  alive_.revoke();
}

// Built anew from the service on each call. With Google Drive active and connected, only that tile
// is marked; the local provider has no tile.
RestoreStepModel RestoreStep::model() const {
  RestoreStepModel model;
  const bool connected = sync_.isConnected();
  for (const auto& [provider, name] : {std::pair{SyncProvider::dropbox, "Dropbox"},
                                       std::pair{SyncProvider::gdrive, "Google Drive"},
                                       std::pair{SyncProvider::onedrive, "OneDrive"},
                                       std::pair{SyncProvider::pellix, "Pellix Cloud"}}) {
    model.tiles.push_back({.provider = provider,
                           .name = name,
                           .connected = connected && sync_.activeProvider() == provider});
  }
  model.showsPasswordForm = connected;
  model.waitsForBrowser = sync_.hasPendingAuthorization();
  model.isRestoring = isRestoring_;
  model.restoreError = restoreError_;
  return model;
}

// The token is a local of the coroutine, so it can be asked after the wait even if this object is
// gone; the member is written only after that check.
platform::Task<void> RestoreStep::loadBiometricAvailability() {
  const platform::WeakLivenessToken shown = context_.liveness();
  const shell::AppServices* services = context_.appServices();
  if (services == nullptr) co_return;
  const bool available = co_await services->biometric.isAvailable();
  if (!shown.alive()) co_return;
  biometricAvailable_ = available;
}

void RestoreStep::tapProvider(SyncProvider provider) {
  // Another provider can still be tapped while one is connected.
  if (sync_.isConnected() && sync_.activeProvider() == provider) return;
  switch (provider) {
    case SyncProvider::dropbox:
      platform::spawn(sync_.startDropboxAuthorization());
      break;
    case SyncProvider::gdrive:
      platform::spawn(sync_.startGoogleDriveAuthorization());
      break;
    case SyncProvider::onedrive:
      platform::spawn(sync_.startOneDriveAuthorization());
      break;
    case SyncProvider::pellix:
      platform::spawn(shell::pushNamedRoute(context_, "/sync"));
      break;
    case SyncProvider::local:
      break;
  }
}

void RestoreStep::restore() {
  const shell::AppServices* services = context_.appServices();
  // The flow sets isRestoring_ only once it has a password, so an empty field does not block the
  // next try.
  if (isRestoring_ || services == nullptr) return;
  platform::spawn(restoreAndUnlockFlow({.sync = sync_,
                                        .vault = services->vault,
                                        .biometric = services->biometric,
                                        .dialogs = context_.dialogs()},
                                       *this));
}

// The callback runs last, so nothing of this object is touched after it.
void RestoreStep::back() {
  restoreError_.reset();
  notify();
  if (back_) back_();
}

void RestoreStep::setRestoring(bool restoring) {
  isRestoring_ = restoring;
  notify();
}

void RestoreStep::setRestoreError(std::optional<std::string> error) {
  restoreError_ = std::move(error);
  notify();
}

}  // namespace brimlode::cloud
