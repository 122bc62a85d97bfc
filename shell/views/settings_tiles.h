#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <optional>
#include <string>

#include "shell/settings_rows.h"
#include "shell/views/section_title.h"

namespace brimlode::shell::views {

// A left-aligned, wrapping text of the settings page and its sheets, in the style class if any.
// Managed.
Gtk::Label* settingsLabel(const std::string& text, const char* styleClass = nullptr);

// The common row of the settings page: icon, title (in its colour), optional subtitle and a
// trailing chevron; clicking it is its action. The subtitle is also the button's accessible
// description, since a button's own labels are not read out.
class SettingsTile final : public Gtk::Button {
 public:
  SettingsTile(const char* iconName, const std::string& title, SettingsTitleColour colour);
  void setTitle(const std::string& title);
  void setSubtitle(const std::optional<std::string>& subtitle);
  Gtk::Label& subtitle() { return *subtitle_; }

 private:
  Gtk::Label* title_;
  Gtk::Label* subtitle_;
};

// A row with a switch at its end: icon, title, subtitle.
class SettingsSwitchRow final : public Gtk::Box {
 public:
  SettingsSwitchRow(const char* iconName, const std::string& title);
  void setSubtitle(const std::optional<std::string>& subtitle);
  Gtk::Label& subtitle() { return *subtitle_; }
  Gtk::Switch& toggle() { return *switch_; }

 private:
  Gtk::Label* subtitle_;
  Gtk::Switch* switch_;
};

// A section's title above its rows.
class SettingsSectionHeader final : public SectionTitle {
 public:
  explicit SettingsSectionHeader(SettingsSection section);
};

}  // namespace brimlode::shell::views
