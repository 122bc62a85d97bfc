#pragma once

#include <optional>
#include <string>

#include "core/records/vault_meta.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/snack_notifier.h"

namespace brimlode::vault_ui {

// The screens of the vault-management handlers as the handlers see them. A handler takes a
// screen's liveness before its first wait and touches the screen after a wait only while it is
// still shown.

// A page of the window: its notification bar, busy flag and navigator.
class ManagementScreen : public shell::SnackNotifier {
 public:
  virtual platform::WeakLivenessToken shown() const = 0;
  // Disables the action buttons and shows the progress circle in the main button.
  virtual void setBusy(bool busy) = 0;
  // Replaces the whole navigation stack by the route.
  virtual void replaceRouteStack(const std::string& route) = 0;
};

// What the create dialog closes with: a trimmed, non-empty name and the firm flag.
struct CreateVaultChoice {
  std::string name;
  bool isFirmVault = false;
};

// The manage-vaults sheet, shown over a ManagementScreen.
class ManageVaultsSheet {
 public:
  virtual ~ManageVaultsSheet() = default;
  virtual platform::WeakLivenessToken shown() const = 0;
  // Nothing when the dialog was cancelled.
  virtual platform::Task<std::optional<CreateVaultChoice>> showCreateVaultDialog() = 0;
  // The new name as typed, or nothing when cancelled.
  virtual platform::Task<std::optional<std::string>> showRenameVaultDialog(
      const core::VaultMeta& vault) = 0;
  virtual void closeDeleteDialog() = 0;
  virtual void closeSheet() = 0;
  // The sheet's refresh callback: reads the rows again.
  virtual void refresh() = 0;
};

}  // namespace brimlode::vault_ui
