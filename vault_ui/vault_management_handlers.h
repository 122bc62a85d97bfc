#pragma once

#include <functional>

#include "core/service/firm_vault_creator.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "vault_ui/biometric_key_store.h"
#include "vault_ui/vault_management_screens.h"

namespace brimlode::vault_ui {

// The actions of the manage-vaults sheet. Each reports to
// the user with its own notification texts, never with an exception's text. The services must
// outlive the handlers; the screens need to live only while they are shown.

// "Neuen Tresor erstellen": asks for name and kind, adds the vault and, with biometric unlock on,
// stores the keys of every open vault so that the new one opens by biometrics too.
platform::Task<void> createVaultFromDialog(core::VaultService& service, ManageVaultsSheet& sheet,
                                           ManagementScreen& screen,
                                           core::FirmVaultCreator& firmVaults,
                                           BiometricKeyStore& biometric);

// A tap on a vault row: closes the sheet, switches and restarts the navigation at "/".
platform::Task<void> selectVaultFromList(core::VaultService& service, ManageVaultsSheet& sheet,
                                         ManagementScreen& screen, core::VaultMeta vault);

platform::Task<void> renameVaultFromDialog(core::VaultService& service, ManageVaultsSheet& sheet,
                                           ManagementScreen& screen, core::VaultMeta vault);

// The confirm button of the delete dialog.
platform::Task<void> deleteVaultFromList(core::VaultService& service, ManageVaultsSheet& sheet,
                                         ManagementScreen& screen, core::VaultMeta vault);

}  // namespace brimlode::vault_ui
