/*
 * Builds the settings page's vault and category rows from the actions it is handed. This runs in
 * two stages: settingsVaultRows picks the registrations at once, and each of them adds its row
 * later, when a page is made. The vault name and the counts come from closures over the vault
 * service, so they are current whenever the page asks for them.
 */
#include "shell/settings_vault_rows.h"

#include <string>

#include "shell/app_services.h"

namespace brimlode::shell {

std::string activeVaultTitle(const std::optional<core::VaultMeta>& current) {
  return "Aktiver Tresor: " + (current ? current->name : std::string("Standard"));
}

// Zero takes the plural: 0 gives "0 Tresore vorhanden".
std::string vaultCountText(size_t count) {
  return std::to_string(count) + (count == 1 ? " Tresor" : " Tresore") + " vorhanden";
}

std::vector<SettingsRowRegistration> settingsVaultRows(const VaultSettingsActions& actions) {
  std::vector<SettingsRowRegistration> registrations;
  if (actions.manageVaults) {
    registrations.push_back(
        [open = actions.manageVaults](SettingsScreen& page, SettingsRows& rows) {
          core::VaultService& vault = page.services().vault;
          rows.add({.place = SettingsRowPlace::activeVault,
                    .iconName = "drive-harddisk-symbolic",
                    .titleNow = [&vault] { return activeVaultTitle(vault.currentVault()); },
                    .subtitle = [&vault] { return vaultCountText(vault.vaults().size()); },
                    .activate =
                        [&page, open] {
                          // The action takes a non-const reference while page.context() is const,
                          // hence the local copy. It ends with this call, so an action that
                          // continues later needs its own.
                          ScreenContext context = page.context();
                          open(context);
                        }});
        });
  }
  if (actions.manageCategories) {
    registrations.push_back(
        [open = actions.manageCategories](SettingsScreen& page, SettingsRows& rows) {
          core::VaultService& vault = page.services().vault;
          rows.add({.place = SettingsRowPlace::categories,
                    .iconName = "folder-symbolic",
                    .title = "Kategorien verwalten",
                    .subtitle =
                        [&vault] {
                          // Without vault data the row reads "0 Kategorien".
                          const size_t count =
                              vault.vaultData() ? vault.vaultData()->categories.size() : 0;
                          return std::to_string(count) + " Kategorien";
                        },
                    .activate =
                        [&page, open] {
                          ScreenContext context = page.context();
                          open(context, page.rerender());
                        }});
        });
  }
  return registrations;
}

}  // namespace brimlode::shell
