#include "shell/views/settings_picker_sheet.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <utility>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/views/settings_tiles.h"

namespace brimlode::shell::views {

SettingsPickerSheet::SettingsPickerSheet(SettingsPicker picker)
    : picker_(std::move(picker)), box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4)) {
  auto* title = settingsLabel(picker_.title, style::kPageTitle);
  title->set_margin_bottom(8);
  box_->pack_start(*title, Gtk::PACK_SHRINK);
  for (size_t index = 0; index < picker_.options.size(); ++index) {
    const SettingsPickerOption& option = picker_.options[index];
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    if (option.iconName != nullptr) {
      auto* icon = Gtk::make_managed<Gtk::Image>();
      icon->set_from_icon_name(option.iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
      if (option.dangerIcon) icon->get_style_context()->add_class(style::kErrorText);
      line->pack_start(*icon, Gtk::PACK_SHRINK);
    }
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(*settingsLabel(option.label), Gtk::PACK_SHRINK);
    if (!option.subtitle.empty()) {
      texts->pack_start(*settingsLabel(option.subtitle, style::kSecondaryText), Gtk::PACK_SHRINK);
    }
    line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    if (option.current) {
      auto* check = Gtk::make_managed<Gtk::Image>();
      check->set_from_icon_name("object-select-symbolic", Gtk::ICON_SIZE_BUTTON);
      check->get_style_context()->add_class(style::kAccentText);
      line->pack_start(*check, Gtk::PACK_SHRINK);
    }
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->get_style_context()->add_class(style::kSettingsTile);
    button->get_accessible()->set_name(option.label);
    button->get_accessible()->set_description(option.subtitle);
    button->add(*line);
    button->signal_clicked().connect([this, index] {
      if (std::exchange(chosen_, true)) return;
      platform::spawn(picker_.choose(index));
    });
    box_->pack_start(*button, Gtk::PACK_SHRINK);
    options_.push_back(button);
  }
  box_->show_all();
}

}  // namespace brimlode::shell::views
