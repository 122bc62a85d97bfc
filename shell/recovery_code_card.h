#pragma once

#include <optional>
#include <string>

#include "core/service/vault_service.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::shell {

// The actions of the settings card "Recovery-Code".
enum class RecoveryCodeAction { enable, regenerate, disable };

// What the card shows besides the service's own state.
struct RecoveryCodeCardState {
  // The code made by the last action, shown once.
  std::optional<platform::SecretBytes> shownCode;
  bool isBusy = false;
  std::optional<std::string> errorText;
};

// The card as its action handler sees it.
class RecoveryCodeCardView {
 public:
  virtual ~RecoveryCodeCardView() = default;
  // The master-password prompt: the typed password, or none when cancelled.
  virtual platform::Task<std::optional<platform::SecretBytes>> promptMasterPassword() = 0;
  // Closes the card without a result.
  virtual void close() = 0;
  // The state changed; the card rebuilds.
  virtual void stateChanged() = 0;
};

// Asks for the master password, then runs the action on the vault service. `shown` is the card's
// liveness: nothing of the card is touched once it is gone.
platform::Task<void> handleRecoveryCodeAction(core::VaultService& service,
                                              RecoveryCodeCardState& state,
                                              RecoveryCodeCardView& view, RecoveryCodeAction action,
                                              platform::WeakLivenessToken shown);

}  // namespace brimlode::shell
