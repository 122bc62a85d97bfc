#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/service/vault_service.h"
#include "core/storage/vault_storage.h"
#include "platform/preferences.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/support/file_text.h"

namespace brimlode::testing {

// The file texts of `count` vaults that another device made with kMasterPassword, the first being
// "default"; this device's vault folder is empty again afterwards and remembers no vault.
inline std::vector<std::string> vaultsOfAnotherDevice(core::VaultServiceDependencies dependencies,
                                                      platform::Preferences& preferences,
                                                      size_t count) {
  std::vector<std::string> texts;
  {
    core::VaultService other(std::move(dependencies));
    runUntilComplete(other.initialize());
    runUntilComplete(other.createVault(platform::SecretBytes::fromText(kMasterPassword)));
    texts.push_back(readFileText(core::vaultFilePath("default")));
    FakeFirmVaultCreator firm;
    for (size_t i = 1; i < count; ++i) {
      core::VaultMeta added =
          runUntilComplete(other.addVault("Weitere " + std::to_string(i), false, firm));
      texts.push_back(readFileText(core::vaultFilePath(added.id)));
    }
    other.lockAll();
  }
  std::filesystem::remove_all(core::vaultDirectory());
  preferences.remove("brimlode_last_active_vault_id");
  return texts;
}

}  // namespace brimlode::testing
