#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/switch.h>
#include <gtkmm/window.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/subscription.h"
#include "shell/settings_screen.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

class SettingsTile;
class SettingsSwitchRow;

// The settings page on the window: the title bar "Einstellungen" over one scrolling column with
// the status line, then each section that has a row shown, its header and its rows (tiles or
// switch rows), and a closing gap.
class SettingsScreenView final : public WidgetScreen {
 public:
  SettingsScreenView(const ScreenContext& context, SettingsScreenOptions options);
  ~SettingsScreenView() override;

  std::string typeName() const override { return "SettingsScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *box_; }

  SettingsScreen& controller() { return *controller_; }
  // The row's widget (a SettingsTile or a SettingsSwitchRow), its subtitle and switch; none
  // while the place has no row.
  Gtk::Widget* rowWidget(SettingsRowPlace place);
  Gtk::Label* rowSubtitle(SettingsRowPlace place);
  Gtk::Switch* rowSwitch(SettingsRowPlace place);
  Gtk::Widget& statusLine() { return *checking_; }
  Gtk::Widget& warningCard() { return *warning_; }
  // The about dialog last opened.
  Gtk::Window* aboutDialog() { return about_.get(); }

 private:
  struct RowWidgets {
    SettingsTile* tile = nullptr;
    SettingsSwitchRow* switchRow = nullptr;
    Gtk::Widget* root() const;
  };
  struct SectionWidgets {
    Gtk::Widget* header = nullptr;
    Gtk::Box* rows = nullptr;
  };

  void build();
  RowWidgets buildRow(const SettingsRow& row);
  void render();
  void showAbout();

  Gtk::Box* box_;
  Gtk::Box* checking_ = nullptr;
  Gtk::Box* warning_ = nullptr;
  std::map<SettingsSection, SectionWidgets> sections_;
  std::map<SettingsRowPlace, RowWidgets> rows_;
  std::unique_ptr<Gtk::Window> about_;
  std::optional<SettingsScreen> controller_;
  platform::Subscription changes_;
  bool rendering_ = false;
};

}  // namespace brimlode::shell::views
