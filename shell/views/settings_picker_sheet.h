#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <string>
#include <vector>

#include "shell/settings_screen.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// The bottom sheet of a settings picker (the navigator adds the drag handle): its title and one
// choice per option, the current one with a check mark. A choice runs once; the sheet closes
// when it has ended.
class SettingsPickerSheet final : public WidgetScreen {
 public:
  explicit SettingsPickerSheet(SettingsPicker picker);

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

}  // namespace brimlode::shell::views
