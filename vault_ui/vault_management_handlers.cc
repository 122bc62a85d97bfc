/*
 * Runs the create, select, rename and delete actions of the manage-vaults sheet as coroutines over
 * the vault service. They take their liveness tokens first, wait for a dialog or the service, and
 * then ask a token before touching the sheet or screen it belongs to. In create, rename and delete
 * an exception from the service becomes a flag that leads to a fixed German notice. A sheet closed
 * in the meantime does not stop service work already begun.
 */
#include "vault_ui/vault_management_handlers.h"

#include <chrono>
#include <optional>
#include <utility>

namespace brimlode::vault_ui {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;

namespace {

constexpr auto kNoticeDuration = 4s;

void showError(ManagementScreen& screen, const platform::WeakLivenessToken& shown,
               const std::string& message) {
  if (shown.alive()) screen.showSnack(message, core::SnackType::error, kNoticeDuration);
}

// So that the new vault opens by biometrics too. A failure costs only that convenience; the key
// copies are wiped when the map goes.
Task<void> storeKeysOfOpenVaults(core::VaultService& service, BiometricKeyStore& biometric) {
  try {
    bool enabled = co_await biometric.isBiometricUnlockEnabled();
    if (!enabled) co_return;
    // With no vault open the map is empty and nothing is written, so keys stored earlier are not
    // replaced by an empty set.
    std::map<std::string, SecretBytes> keys = service.unlockedPasswordKeys();
    if (!keys.empty()) co_await biometric.storeBiometricKeys(keys);
  } catch (...) {
  }
}

std::string inQuotes(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

Task<void> createVaultFromDialog(core::VaultService& service, ManageVaultsSheet& sheet,
                                 ManagementScreen& screen, core::FirmVaultCreator& firmVaults,
                                 BiometricKeyStore& biometric) {
  // Both tokens are taken before the first wait, because afterwards the sheet or the screen may be
  // gone and could not be asked.
  platform::WeakLivenessToken sheetShown = sheet.shown();
  platform::WeakLivenessToken screenShown = screen.shown();
  std::optional<CreateVaultChoice> choice = co_await sheet.showCreateVaultDialog();
  if (!choice || !screenShown.alive()) co_return;
  // This test comes before addVault(), so a firm vault without the cloud sign-in ends with an info
  // notice and creates nothing.
  if (choice->isFirmVault && !firmVaults.ownCloudSignedIn()) {
    screen.showSnack("Firmen-Tresore erfordern eine aktive Pellix Cloud Verbindung.",
                     core::SnackType::info, kNoticeDuration);
    co_return;
  }
  bool failed = false;
  try {
    // The name is not moved out here, since the success notice still reads it after the waits.
    co_await service.addVault(choice->name, choice->isFirmVault, firmVaults);
  } catch (...) {
    failed = true;
  }
  if (failed) {
    showError(screen, screenShown, "Tresor konnte nicht erstellt werden.");
    co_return;
  }
  co_await storeKeysOfOpenVaults(service, biometric);
  if (sheetShown.alive()) sheet.refresh();
  if (screenShown.alive()) {
    std::string kind = choice->isFirmVault ? "Firmen-Tresor " : "Tresor ";
    screen.showSnack(kind + inQuotes(choice->name) + " erstellt", core::SnackType::success,
                     kNoticeDuration);
  }
}

Task<void> selectVaultFromList(core::VaultService& service, ManageVaultsSheet& sheet,
                               ManagementScreen& screen, core::VaultMeta vault) {
  // The sheet is closed before the wait and not used again, so the screen's token is enough.
  platform::WeakLivenessToken screenShown = screen.shown();
  sheet.closeSheet();
  co_await service.switchVault(std::move(vault));
  // The start route shows the home or the unlock screen by the new state.
  if (screenShown.alive()) screen.replaceRouteStack("/");
}

Task<void> renameVaultFromDialog(core::VaultService& service, ManageVaultsSheet& sheet,
                                 ManagementScreen& screen, core::VaultMeta vault) {
  platform::WeakLivenessToken sheetShown = sheet.shown();
  platform::WeakLivenessToken screenShown = screen.shown();
  std::optional<std::string> name = co_await sheet.showRenameVaultDialog(vault);
  if (!name) co_return;
  bool failed = false;
  try {
    co_await service.renameVault(vault.id, std::move(*name));
  } catch (...) {
    failed = true;
  }
  if (failed) {
    showError(screen, screenShown, "Umbenennen fehlgeschlagen.");
  } else if (sheetShown.alive()) {
    // A successful rename gives no notice; the rows read again are its only sign.
    sheet.refresh();
  }
}

Task<void> deleteVaultFromList(core::VaultService& service, ManageVaultsSheet& sheet,
                               ManagementScreen& screen, core::VaultMeta vault) {
  platform::WeakLivenessToken sheetShown = sheet.shown();
  platform::WeakLivenessToken screenShown = screen.shown();
  // The confirm dialog goes before the deletion starts, so its button is not on offer while the
  // service works.
  sheet.closeDeleteDialog();
  bool failed = false;
  try {
    co_await service.deleteVault(vault.id);
  } catch (...) {
    failed = true;
  }
  if (failed) {
    showError(screen, screenShown, "Tresor konnte nicht gelöscht werden.");
    co_return;
  }
  if (sheetShown.alive()) sheet.refresh();
  if (screenShown.alive()) {
    // The vault is a by-value parameter and lives in the coroutine frame, so its name can still be
    // read after the deletion.
    screen.showSnack("Tresor " + inQuotes(vault.name) + " gelöscht", core::SnackType::success,
                     kNoticeDuration);
  }
}

}  // namespace brimlode::vault_ui
