#pragma once

#include <functional>
#include <vector>

#include "core/service/firm_vault_creator.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/listeners.h"
#include "vault_ui/biometric_key_store.h"
#include "vault_ui/managed_vault_row.h"
#include "vault_ui/vault_management_screens.h"

namespace brimlode::vault_ui {

// What the sheet's flows need besides the sheet and the page under it. Without a firm-vault
// creator the sheet creates personal vaults only; without a sharing opener it offers no "Teilen".
struct ManageVaultsServices {
  core::VaultService& vault;
  BiometricKeyStore& biometric;
  core::FirmVaultCreator* firmVaults = nullptr;
  std::function<void()> openSharing;
};

// The manage-vaults sheet's state and actions. It follows the service: every notification reads
// the rows again, so a vault unlocked in the background shows as such while the sheet is open.
// The services, the sheet and the screen must outlive the tasks it hands out.
class ManageVaultsController {
 public:
  ManageVaultsController(ManageVaultsServices services, ManageVaultsSheet& sheet,
                         ManagementScreen& screen);
  ManageVaultsController(const ManageVaultsController&) = delete;
  ManageVaultsController& operator=(const ManageVaultsController&) = delete;

  const std::vector<ManagedVaultRow>& rows() const { return rows_; }
  // Run after the rows were read again.
  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }
  // Reads the rows again (the sheet's refresh).
  void reload();

  bool offersFirmVaults() const { return services_.firmVaults != nullptr; }
  std::vector<VaultMenuItem> menuItems(const ManagedVaultRow& row) const;

  // The check box; only an unlocked vault's box takes a change.
  void setShown(const ManagedVaultRow& row, bool shown);
  // A tap on a row: nothing for the active vault.
  platform::Task<void> select(const ManagedVaultRow& row);
  platform::Task<void> create();
  platform::Task<void> rename(const ManagedVaultRow& row);
  // The confirm button of the delete dialog.
  platform::Task<void> remove(const ManagedVaultRow& row);
  // "Teilen": closes the sheet, then opens the sharing page.
  void share();

 private:
  ManageVaultsServices services_;
  ManageVaultsSheet& sheet_;
  ManagementScreen& screen_;
  std::vector<ManagedVaultRow> rows_;
  std::function<void()> onChanged_;
  platform::Subscription subscription_;
};

}  // namespace brimlode::vault_ui
