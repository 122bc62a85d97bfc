#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/switch.h>
#include <gtkmm/window.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/subscription.h"
#include "shell/settings_screen.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// The settings page on the window: the title bar "Einstellungen" over one scrolling column with
// the status line, then each section that has a row shown, its header and its rows (tiles with a
// chevron, or switch rows).
class SettingsScreenView final : public WidgetScreen {
 public:
  SettingsScreenView(const ScreenContext& context, SettingsScreenOptions options);
  ~SettingsScreenView() override;

  std::string typeName() const override { return "SettingsScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *box_; }

  SettingsScreen& controller() { return *controller_; }
  // The row's widget (a button for a tile), its subtitle and switch; none while not registered.
  Gtk::Widget* rowWidget(SettingsRowPlace place);
  Gtk::Label* rowSubtitle(SettingsRowPlace place);
  Gtk::Switch* rowSwitch(SettingsRowPlace place);
  Gtk::Widget& statusLine() { return *checking_; }
  Gtk::Widget& warningCard() { return *warning_; }
  // The about dialog last opened, while it is open.
  Gtk::Window* aboutDialog() { return about_.get(); }

 private:
  struct RowWidgets {
    Gtk::Widget* root = nullptr;
    Gtk::Label* title = nullptr;
    Gtk::Label* subtitle = nullptr;
    Gtk::Switch* toggle = nullptr;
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
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Box* checking_ = nullptr;
  Gtk::Box* warning_ = nullptr;
  std::map<SettingsSection, SectionWidgets> sections_;
  std::map<SettingsRowPlace, RowWidgets> rows_;
  std::unique_ptr<Gtk::Window> about_;
  std::optional<SettingsScreen> controller_;
  platform::Subscription changes_;
  bool rendering_ = false;
};

// The sheet of a picker: its title and one choice per option, the current one with a check mark.
// A choice runs once; the sheet closes when it has ended.
class SettingsPickerSheetView final : public WidgetScreen {
 public:
  explicit SettingsPickerSheetView(SettingsPicker picker);

  std::string typeName() const override { return "SettingsPickerSheet"; }
  void dispose() override {}
  Gtk::Widget& widget() override { return *box_; }
  // The option's button.
  Gtk::Button& option(size_t index) { return *options_.at(index); }

 private:
  SettingsPicker picker_;
  Gtk::Box* box_;
  std::vector<Gtk::Button*> options_;
  bool chosen_ = false;
};

// GTK's about dialog of the program: name, version, the program's icon in a green ring and its
// three lines of text.
std::unique_ptr<Gtk::Window> makeAboutDialog(const std::string& version);

}  // namespace brimlode::shell::views
