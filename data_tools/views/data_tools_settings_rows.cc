/*
 * Builds the data tools' rows of the settings page and the actions behind them. Route rows push a
 * named route as a spawned task, while export rows go through startExport(), which gives each
 * export a save dialog of its own. The rows' callbacks hold the page by reference, so the page
 * must outlive them.
 */
#include "data_tools/views/data_tools_settings_rows.h"

#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "data_tools/export_actions.h"
#include "platform/async/spawn.h"
#include "platform/gtk/gtk_file_dialogs.h"
#include "shell/app_services.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::data_tools::views {

using Place = shell::SettingsRowPlace;

namespace {

// The save dialog is modal over the program's active window.
GtkWindow* activeWindow() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (window->is_active()) return window->gobj();
  }
  // Null when no window of the program is active, for instance while another program has the
  // focus.
  return nullptr;
}

using ExportAction = platform::Task<void> (*)(shell::ScreenContext, core::VaultService&,
                                              platform::SaveFileDialog&);

// Runs an export from the page; the save dialog lives as long as the export does.
void startExport(const shell::SettingsScreen& page, ExportAction action) {
  // A callback that arrives after the page has gone from view starts no export.
  if (!page.shown()) return;
  auto dialogs = std::make_shared<platform::GtkFileDialogs>(&activeWindow);
  // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps its
  // parameters in its frame, while captures would die with the temporary closure. The vault is
  // only a reference and must outlive the export.
  platform::spawn([](ExportAction run, shell::ScreenContext context, core::VaultService& vault,
                     std::shared_ptr<platform::GtkFileDialogs> held) -> platform::Task<void> {
    co_await run(std::move(context), vault, *held);
  }(action, page.context(), page.services().vault, std::move(dialogs)));
}

shell::SettingsRow routeRow(shell::SettingsScreen& page, Place place, const char* icon,
                            const char* title, const char* subtitle, std::string route) {
  // The subtitle is captured as a bare pointer, so callers must pass a literal or other text that
  // lives as long as the row.
  return {.place = place,
          .iconName = icon,
          .title = title,
          .subtitle = [subtitle] { return std::string(subtitle); },
          .activate =
              [&page, route = std::move(route)] {
                platform::spawn(shell::pushNamedRoute(page.context(), route));
              }};
}

}  // namespace

void addDataToolsSettingsRows(shell::SettingsScreen& page, shell::SettingsRows& rows) {
  rows.add(routeRow(page, Place::importData, "document-open-symbolic", "Importieren",
                    "CSV oder .vault-Datei", "/import"));
  rows.add({.place = Place::exportData,
            .iconName = "document-save-symbolic",
            .title = "Exportieren",
            .subtitle = [] { return std::string("Verschlüsselt (.vault) oder als CSV"); },
            .activate =
                [&page] {
                  page.openPicker(
                      shell::exportFormatPicker([&page] { startExport(page, &exportVaultBackup); },
                                                [&page] { startExport(page, &exportCsvFile); }));
                }});
  // Subtitle and visibility ask the vault service when their callbacks run: one vault hides the
  // row, two give "Batch-Backup aller 2 Tresore (verschlüsselt)".
  rows.add({.place = Place::backupAllVaults,
            .iconName = "drive-multidisk-symbolic",
            .title = "Alle Tresore sichern",
            .subtitle =
                [&page] {
                  return "Batch-Backup aller " +
                         std::to_string(page.services().vault.vaults().size()) +
                         " Tresore (verschlüsselt)";
                },
            .shown = [&page] { return page.services().vault.vaults().size() >= 2; },
            .activate = [&page] { startExport(page, &exportAllVaults); }});
  rows.add(routeRow(page, Place::breachCheck, "system-search-symbolic", "Passwort-Prüfung",
                    "Passwörter gegen Datenlecks prüfen", "/breach-check"));
  rows.add(routeRow(page, Place::securityHealth, "security-medium-symbolic", "Sicherheitsstatus",
                    "Schwache, alte und wiederverwendete Passwörter", "/security-health"));
}

}  // namespace brimlode::data_tools::views
