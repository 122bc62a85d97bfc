/*
 * Builds the settings page with only the data tools' rows registered and checks what it lists and
 * where the rows lead. The visible section is flattened into one string, so titles, subtitles and
 * order are compared together. Row activations are followed through the navigation that the
 * recording context logs.
 */
#include "data_tools/views/data_tools_settings_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/shell/unlock_screen_fixture.h"

namespace brimlode::data_tools::views {
namespace {

using brimlode::testing::drainMainContext;
using brimlode::testing::runUntilComplete;
using Place = shell::SettingsRowPlace;

// The settings page's controller with the data tools' rows, over a real vault service in a
// temporary home; the routes open recorded screens.
class DataToolsSettingsRowsTest : public ::testing::Test,
                                  protected brimlode::testing::UnlockScreenServices {
 protected:
  DataToolsSettingsRowsTest() {
    createLockedVault();
    runUntilComplete(vault_.unlockWithPassword(
        platform::SecretBytes::fromText(brimlode::testing::kMasterPassword)));
    // The unlock continues in the background after the password is accepted; waiting for it gives
    // the page a settled vault state to start from.
    runUntilComplete(vault_.waitForBackgroundUnlock());
    for (const char* route : {"/import", "/breach-check", "/security-health"}) {
      screen_.routes.registerPage(route, [](shell::ScreenContext&, const std::any&) {
        return std::make_unique<brimlode::testing::RecordingScreenContext::Screen>();
      });
    }
    // Built last, after the unlock and the routes, which is why page_ is an optional and not set
    // up in the initialiser list.
    page_.emplace(screen_.context(),
                  shell::SettingsScreenOptions{.registrations = {&addDataToolsSettingsRows}},
                  shell::SettingsScreen::ViewHooks{});
  }
  // Joins the rows as "title (subtitle) | title (subtitle)" in the order shown, leaving out the
  // brackets for a row without a subtitle. If the data section is not shown at all, the result is
  // empty.
  std::string dataSection() {
    for (const auto& [section, rows] : page_->rows().shownSections()) {
      if (section != shell::SettingsSection::data) continue;
      std::string line;
      for (const shell::SettingsRow* row : rows) {
        line += (line.empty() ? "" : " | ") + row->title;
        if (auto subtitle = row->subtitleText()) line += " (" + *subtitle + ")";
      }
      return line;
    }
    return "";
  }

  brimlode::testing::RecordingScreenContext screen_{&services_};
  // Declared after screen_, whose context it uses, so it is destroyed first.
  std::optional<shell::SettingsScreen> page_;
};

TEST_F(DataToolsSettingsRowsTest, TheBatchBackupRowComesWithTheSecondVault) {
  EXPECT_EQ(dataSection(),
            "Importieren (CSV oder .vault-Datei) | Exportieren (Verschlüsselt (.vault) oder als "
            "CSV) | Passwort-Prüfung (Passwörter gegen Datenlecks prüfen) | Sicherheitsstatus "
            "(Schwache, alte und wiederverwendete Passwörter)");
  brimlode::testing::FakeFirmVaultCreator firmVaults;
  runUntilComplete(vault_.addVault("Zweiter", false, firmVaults));
  // Lets the page take in the new vault before the rows are read; the batch row then appears in
  // third place, with the vault count 2 in its subtitle.
  drainMainContext();
  EXPECT_EQ(dataSection(),
            "Importieren (CSV oder .vault-Datei) | Exportieren (Verschlüsselt (.vault) oder als "
            "CSV) | Alle Tresore sichern (Batch-Backup aller 2 Tresore (verschlüsselt)) | "
            "Passwort-Prüfung (Passwörter gegen Datenlecks prüfen) | Sicherheitsstatus "
            "(Schwache, alte und wiederverwendete Passwörter)");
}

TEST_F(DataToolsSettingsRowsTest, TheRouteRowsOpenTheirPages) {
  for (Place place : {Place::importData, Place::breachCheck, Place::securityHealth}) {
    page_->rows().at(place)->activate();
    drainMainContext();
    // Closes the page before the next row is activated, so pushes and pops alternate in the log
    // and a row that opened the wrong page is easy to tell.
    screen_.navigator.pop();
  }
  EXPECT_EQ(screen_.navigation,
            (std::vector<std::string>{"push /import", "pop /import", "push /breach-check",
                                      "pop /breach-check", "push /security-health",
                                      "pop /security-health"}));
}

}  // namespace
}  // namespace brimlode::data_tools::views
