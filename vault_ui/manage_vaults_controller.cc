/*
 * Keeps the rows of the vault management sheet in step with the vault service and passes the
 * user's choices on. A listener rebuilds the rows when the service notifies, so the actions change
 * the service and leave the rows alone. Selecting, creating, renaming and deleting hand the sheet
 * and the screen to handler functions and return their tasks.
 */
#include "vault_ui/manage_vaults_controller.h"

#include <stdexcept>

#include "vault_ui/no_op_async.h"
#include "vault_ui/vault_management_handlers.h"

namespace brimlode::vault_ui {

namespace {

// Stands in for the sharing subsystem while there is none: the create dialog then offers no firm
// vaults, so these answers are never acted on.
class NoFirmVaults final : public core::FirmVaultCreator {
 public:
  bool ownCloudSignedIn() const override { return false; }
  platform::Task<core::VaultMeta> createFirmVault(std::string) override {
    throw std::logic_error("firm vaults need the sharing subsystem");
  }
};

// Lives as long as the program, so the reference that create passes on stays valid after create
// has returned.
NoFirmVaults noFirmVaults;

}  // namespace

ManageVaultsController::ManageVaultsController(ManageVaultsServices services,
                                               ManageVaultsSheet& sheet, ManagementScreen& screen)
    : services_(std::move(services)), sheet_(sheet), screen_(screen) {
  rows_ = managedVaultRows(services_.vault);
  // The listener captures this, so the controller must stay at its address while subscribed.
  subscription_ = services_.vault.addListener([this] { reload(); });
}

void ManageVaultsController::reload() {
  rows_ = managedVaultRows(services_.vault);
  if (onChanged_) onChanged_();
}

std::vector<VaultMenuItem> ManageVaultsController::menuItems(const ManagedVaultRow& row) const {
  return vaultMenuItems(row, static_cast<bool>(services_.openSharing));
}

void ManageVaultsController::setShown(const ManagedVaultRow& row, bool shown) {
  if (!row.isUnlocked) return;
  // The service notifies, and the rows follow.
  services_.vault.setVaultShown(row.meta.id, shown);
}

platform::Task<void> ManageVaultsController::select(const ManagedVaultRow& row) {
  // Choosing the active vault does nothing, yet still returns a task, so callers need no special
  // case.
  if (row.isActive) return noOpAsync();
  return selectVaultFromList(services_.vault, sheet_, screen_, row.meta);
}

platform::Task<void> ManageVaultsController::create() {
  core::FirmVaultCreator& firmVaults =
      services_.firmVaults != nullptr ? *services_.firmVaults : noFirmVaults;
  return createVaultFromDialog(services_.vault, sheet_, screen_, firmVaults, services_.biometric);
}

platform::Task<void> ManageVaultsController::rename(const ManagedVaultRow& row) {
  return renameVaultFromDialog(services_.vault, sheet_, screen_, row.meta);
}

platform::Task<void> ManageVaultsController::remove(const ManagedVaultRow& row) {
  return deleteVaultFromList(services_.vault, sheet_, screen_, row.meta);
}

void ManageVaultsController::share() {
  if (!services_.openSharing) return;
  // Copied first, so that the call below does not depend on this controller still existing once
  // the sheet is closed.
  std::function<void()> openSharing = services_.openSharing;
  sheet_.closeSheet();
  openSharing();
}

}  // namespace brimlode::vault_ui
