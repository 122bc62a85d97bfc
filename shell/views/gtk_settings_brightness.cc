/*
 * Derives a brightness from two toolkit settings, read afresh at each call, and notifies its
 * listeners when either of them changes.
 */
#include "shell/views/gtk_settings_brightness.h"

namespace brimlode::shell::views {

GtkSettingsBrightness::GtkSettingsBrightness(Glib::RefPtr<Gtk::Settings> settings)
    : settings_(std::move(settings)) {
  auto notify = [this] { listeners_.notify(); };
  preferDark_ =
      settings_->property_gtk_application_prefer_dark_theme().signal_changed().connect(notify);
  themeName_ = settings_->property_gtk_theme_name().signal_changed().connect(notify);
}

GtkSettingsBrightness::~GtkSettingsBrightness() {
  // The handlers capture this object, and the shared settings can outlive it, so both connections
  // must be cut here.
  preferDark_.disconnect();
  themeName_.disconnect();
}

std::optional<Brightness> GtkSettingsBrightness::brightness() const {
  if (settings_->property_gtk_application_prefer_dark_theme().get_value()) {
    return Brightness::dark;
  }
  const Glib::ustring name = settings_->property_gtk_theme_name().get_value();
  constexpr std::string_view kDarkSuffix = "-dark";
  const std::string& raw = name.raw();
  // The length test keeps the subtraction from wrapping below zero. For "Adwaita-dark", 12 bytes
  // long, the 5 bytes from position 7 are compared and match.
  if (raw.size() >= kDarkSuffix.size() &&
      raw.compare(raw.size() - kDarkSuffix.size(), kDarkSuffix.size(), kDarkSuffix) == 0) {
    return Brightness::dark;
  }
  return std::nullopt;
}

}  // namespace brimlode::shell::views
