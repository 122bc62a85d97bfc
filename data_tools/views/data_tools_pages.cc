/*
 * Hooks the data tools into the shell: it appends a builder for each of three routes, which makes
 * a new page on every call, and one function that adds the settings rows.
 */
#include "data_tools/views/data_tools_pages.h"

#include <memory>

#include "data_tools/views/breach_check_view.h"
#include "data_tools/views/data_tools_settings_rows.h"
#include "data_tools/views/import_screen_view.h"
#include "data_tools/views/security_health_view.h"
#include "shell/app_services.h"

namespace brimlode::data_tools::views {

void addDataToolsPages(shell::views::ShellExtensions& extensions) {
  extensions.routePages.emplace_back("/import", importPage());
  extensions.routePages.emplace_back(
      "/security-health", [](shell::ScreenContext& context, const std::any&) {
        return std::make_unique<SecurityHealthPage>(
            context, context.appServices()->get<core::VaultService>());
      });
  // The settings argument is left out here, so the check runs with the defaults of
  // BreachCheckSettings and on the system's timers.
  extensions.routePages.emplace_back(
      "/breach-check", [](shell::ScreenContext& context, const std::any&) {
        return std::make_unique<BreachCheckPage>(
            context, context.appServices()->get<core::VaultService>(), platform::systemTimers());
      });
  extensions.settingsRows.emplace_back(&addDataToolsSettingsRows);
}

}  // namespace brimlode::data_tools::views
