/*
 * Adds the home screen, the setup wizard and the unlock screen to the extensions, each as a start
 * page and as a route. The page factories hold copies of what the extensions contain at the time
 * of the call, so the subsystems have to fill in their parts first; later additions do not reach
 * these pages. Routes are appended without looking for existing ones, so a second call would add
 * them twice.
 */
#include "shell/views/shell_pages.h"

#include "platform/http/maker_hosts.h"
#include "shell/settings_emergency_rows.h"
#include "shell/settings_route_rows.h"
#include "shell/settings_vault_rows.h"
#include "shell/views/home_scaffold_view.h"
#include "shell/views/settings_screen_view.h"
#include "shell/views/setup_wizard_view.h"
#include "shell/views/unlock_screen_view.h"

namespace brimlode::shell::views {

void addShellPages(ShellExtensions& extensions) {
  HomeStartTasks tasks = extensions.homeStartTasks;
  // A host that is already set wins; the built-in one only fills an empty field.
  if (tasks.extensionStoreHost.empty()) tasks.extensionStoreHost = BRIMLODE_EXTENSION_STORE_HOST;
  HomePageFactories homePages = extensions.homePages;
  std::vector<std::string> routeNames;
  // Collected before the three routes below are appended, so settingsRouteRows gets only the names
  // registered so far.
  for (const auto& [name, page] : extensions.routePages) routeNames.push_back(name);
  std::vector<SettingsRowRegistration> rows = settingsRouteRows(routeNames);
  std::vector<SettingsRowRegistration> vaultRows = settingsVaultRows(
      {.manageVaults = extensions.manageVaults, .manageCategories = extensions.manageCategories});
  // Registrations go in as route, vault, emergency and then subsystem rows: after 2, 2 and 1 of
  // the former, the subsystems' rows start at index 5.
  rows.insert(rows.end(), vaultRows.begin(), vaultRows.end());
  std::vector<SettingsRowRegistration> emergencyRows =
      settingsEmergencyRows(extensions.emergencySettings);
  rows.insert(rows.end(), emergencyRows.begin(), emergencyRows.end());
  rows.insert(rows.end(), extensions.settingsRows.begin(), extensions.settingsRows.end());
  // Set on the local copy, replacing any settings page found there; extensions.homePages itself
  // stays unchanged.
  homePages.settings = [rows = std::move(rows)](ScreenContext& context) {
    return std::make_unique<SettingsScreenView>(
        context, SettingsScreenOptions{.webHost = platform::makerWebHost(), .registrations = rows});
  };
  const auto home = [homePages, tasks](ScreenContext& context) {
    return std::make_unique<HomeScaffoldView>(context, homePages, tasks);
  };
  extensions.startPages.home = home;
  // The route ignores its argument and uses the same factory as the start page, so each opening
  // makes a new view.
  extensions.routePages.emplace_back(
      "/home", [home](ScreenContext& context, const std::any&) -> std::unique_ptr<RouteScreen> {
        return home(context);
      });
  const SetupRestoreStepFactory restoreStep = extensions.setupRestoreStep;
  const auto wizard = [restoreStep](ScreenContext& context) {
    return std::make_unique<SetupWizardView>(context, restoreStep);
  };
  extensions.startPages.setupWizard = wizard;
  extensions.routePages.emplace_back(
      "/setup", [wizard](ScreenContext& context, const std::any&) -> std::unique_ptr<RouteScreen> {
        return wizard(context);
      });
  std::vector<ForgotPasswordTab> tabs = extensions.forgotPasswordTabs;
  extensions.startPages.unlock = [tabs](ScreenContext& context) -> std::unique_ptr<WidgetScreen> {
    return std::make_unique<UnlockScreenView>(context, tabs);
  };
  extensions.routePages.emplace_back(
      "/unlock", [tabs](ScreenContext& context, const std::any&) -> std::unique_ptr<RouteScreen> {
        return std::make_unique<UnlockScreenView>(context, tabs);
      });
}

}  // namespace brimlode::shell::views
