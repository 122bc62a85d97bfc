/*
 * Keeps a settings page's rows sorted by place and groups the shown ones into titled sections.
 * add() keeps the sorted order. shownSections() relies on it and asks sectionOf(), which reads the
 * section off the order of the place enum.
 */
#include "shell/settings_rows.h"

#include <algorithm>

namespace brimlode::shell {

const char* settingsSectionTitle(SettingsSection section) {
  switch (section) {
    case SettingsSection::security:
      return "Sicherheit";
    case SettingsSection::browserExtension:
      return "Browser-Erweiterung";
    case SettingsSection::vaults:
      return "Tresore";
    case SettingsSection::sync:
      return "Synchronisation";
    case SettingsSection::data:
      return "Daten";
    case SettingsSection::appearance:
      return "Darstellung";
    case SettingsSection::general:
      return "Allgemein";
    case SettingsSection::desktop:
      return "Desktop";
    case SettingsSection::privacy:
      return "Datenschutz";
    case SettingsSection::info:
      return "Info";
  }
  return "";
}

// Each `<=` test takes a whole range and leans on the tests before it, so a new place must be put
// inside its section's range. vaultSharing is past emergencyInvitations, is not browserAutofill
// and is <= vaultSharing: vaults. feedback comes after terms and ends in info.
SettingsSection sectionOf(SettingsRowPlace place) {
  using Place = SettingsRowPlace;
  if (place <= Place::emergencyInvitations) return SettingsSection::security;
  if (place == Place::browserAutofill) return SettingsSection::browserExtension;
  if (place <= Place::vaultSharing) return SettingsSection::vaults;
  if (place == Place::syncSetup) return SettingsSection::sync;
  if (place <= Place::securityHealth) return SettingsSection::data;
  if (place == Place::appearance) return SettingsSection::appearance;
  if (place == Place::categories) return SettingsSection::general;
  if (place == Place::startMinimized) return SettingsSection::desktop;
  if (place <= Place::terms) return SettingsSection::privacy;
  return SettingsSection::info;
}

void SettingsRows::add(SettingsRow row) {
  auto at = std::ranges::lower_bound(rows_, row.place, {}, &SettingsRow::place);
  if (at != rows_.end() && at->place == row.place) {
    *at = std::move(row);
  } else {
    rows_.insert(at, std::move(row));
  }
}

const SettingsRow* SettingsRows::at(SettingsRowPlace place) const {
  auto found = std::ranges::find(rows_, place, &SettingsRow::place);
  return found == rows_.end() ? nullptr : &*found;
}

// The pointers lead into rows_, so they hold only until the next add().
std::vector<std::pair<SettingsSection, std::vector<const SettingsRow*>>>
SettingsRows::shownSections() const {
  std::vector<std::pair<SettingsSection, std::vector<const SettingsRow*>>> sections;
  for (const SettingsRow& row : rows_) {
    if (!row.isShown()) continue;
    const SettingsSection section = sectionOf(row.place);
    // Rows of one section lie side by side, so a look at the last section is enough.
    if (sections.empty() || sections.back().first != section) {
      sections.emplace_back(section, std::vector<const SettingsRow*>{});
    }
    sections.back().second.push_back(&row);
  }
  return sections;
}

}  // namespace brimlode::shell
