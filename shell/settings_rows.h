#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brimlode::shell {

// The sections of the settings page, in the page's order.
enum class SettingsSection {
  security,
  browserExtension,
  vaults,
  sync,
  data,
  appearance,
  general,
  desktop,
  privacy,
  info,
};
// "Sicherheit", "Browser-Erweiterung", ...
const char* settingsSectionTitle(SettingsSection section);

// The places of the page's rows, in the page's order. Each row belongs to the subsystem that
// registers it; a place without a registered row is left out of the page.
enum class SettingsRowPlace {
  autoLock,
  clipboardClear,
  biometric,
  changeMasterPassword,
  changeEmail,
  deleteAccount,
  recoveryCode,
  emergencyContacts,
  emergencyInvitations,
  browserAutofill,
  activeVault,
  vaultSharing,
  syncSetup,
  importData,
  exportData,
  backupAllVaults,
  breachCheck,
  securityHealth,
  appearance,
  categories,
  startMinimized,
  crashReports,
  privacyPolicy,
  terms,
  feedback,
  about,
  checkForUpdates,
  autoUpdateCheck,
  lockVault,
};
SettingsSection sectionOf(SettingsRowPlace place);

enum class SettingsTitleColour { normal, error, warning };

// One row: a tile (icon, title, subtitle, chevron, an action) or a switch row (icon, title,
// subtitle, a switch). The functions are asked again each time the page renders.
struct SettingsRow {
  struct Switch {
    std::function<bool()> value{};
    std::function<bool()> enabled{};  // empty: always
    std::function<void(bool on)> toggle{};
  };

  SettingsRowPlace place{};
  const char* iconName = nullptr;
  std::string title{};
  std::function<std::string()> titleNow{};                 // empty: `title` for good
  std::function<std::optional<std::string>()> subtitle{};  // empty: none
  std::function<bool()> shown{};                           // empty: always
  SettingsTitleColour titleColour = SettingsTitleColour::normal;
  std::function<void()> activate{};  // a tile's action
  std::optional<Switch> switchRow{};

  bool isShown() const { return !shown || shown(); }
  std::string titleText() const { return titleNow ? titleNow() : title; }
  std::optional<std::string> subtitleText() const { return subtitle ? subtitle() : std::nullopt; }
};

// The rows registered for one page, kept in the page's order.
class SettingsRows {
 public:
  // Puts the row into its place; a place holds one row, so a later registration replaces it.
  void add(SettingsRow row);
  const std::vector<SettingsRow>& all() const { return rows_; }
  const SettingsRow* at(SettingsRowPlace place) const;

  // The rows shown now, by section in the page's order; a section without one is left out.
  std::vector<std::pair<SettingsSection, std::vector<const SettingsRow*>>> shownSections() const;

 private:
  std::vector<SettingsRow> rows_;
};

}  // namespace brimlode::shell
