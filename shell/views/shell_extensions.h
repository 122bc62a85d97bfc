#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/task.h"
#include "shell/app_services.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/route_table.h"
#include "shell/settings_emergency_rows.h"
#include "shell/settings_screen.h"
#include "shell/views/forgot_password_screen_view.h"
#include "shell/views/home_scaffold_view.h"
#include "shell/views/setup_wizard_view.h"
#include "shell/views/start_screen_view.h"

namespace brimlode::shell::views {

// What the subsystem libraries hand the shell before start-up: the pages of their routes, the
// start screen's pages and their start-up steps. A subsystem that is not built registers
// nothing, so its routes open nothing and its steps are skipped.
struct ShellExtensions {
  using StartupStep = std::function<platform::Task<void>(const AppServices& services)>;

  std::vector<std::pair<std::string, PageBuilder>> routePages;
  StartPageFactories startPages;
  // The home screen's pages (see HomePageFactories for how a page is hosted) and what its start
  // tasks use of the updater and the browser bridge.
  HomePageFactories homePages;
  HomeStartTasks homeStartTasks;
  // The setup wizard's restore step (the cloud subsystem's); without one the wizard offers none.
  SetupRestoreStepFactory setupRestoreStep;
  // The subsystems' rows of the settings page.
  std::vector<SettingsRowRegistration> settingsRows;
  // The tabs of "Passwort vergessen?" after "Recovery-Code".
  std::vector<ForgotPasswordTab> forgotPasswordTabs;
  // Started without waiting right after the toolkit is up under a limit of 10 s (the crash
  // reporter's set-up).
  std::function<platform::Task<void>()> earlyInitialization;
  // The root's one navigation observer (the crash reporter's).
  NavigationListener navigationObserver;
  // Awaited just before the root runs, each failure passed over (the browser bridge's start).
  std::vector<StartupStep> servicesStarted;
  // The style rules of the subsystems' screens, added to both themes.
  std::vector<ThemeCssExtension> themeCss;
  // The actions of the settings rows "Aktiver Tresor: " (the manage-vaults sheet over the page)
  // and "Kategorien verwalten" (the categories dialog; `onSaved` rebuilds the page). None without
  // the vault screens.
  std::function<void(ScreenContext& page)> manageVaults;
  std::function<void(ScreenContext& page, std::function<void()> onSaved)> manageCategories;
  // The pages of the settings rows "Notfall-Kontakte" and "Notfall-Einladungen" (the sharing
  // subsystem's); no row without them.
  EmergencySettingsActions emergencySettings;
  // The vault home's pull-to-refresh (the sync subsystem's quiet manual sync); none without it.
  std::function<platform::Task<void>(core::VaultService& vault)> syncNowQuietly;

  void registerRoutes(RouteTable& routes) const {
    for (const auto& [name, page] : routePages) routes.registerPage(name, page);
  }
  void addThemeCss() const {
    for (const ThemeCssExtension& rules : themeCss) addThemeCssExtension(rules);
  }
};

}  // namespace brimlode::shell::views
