#pragma once

#include <gtkmm/settings.h>

#include <optional>

#include "platform/listeners.h"
#include "shell/platform_brightness.h"

namespace brimlode::shell::views {

// The toolkit's idea of the desktop's brightness, for desktops without a portal: dark when the
// settings prefer the dark variant or the theme's name ends in "-dark", else no preference.
class GtkSettingsBrightness final : public PlatformBrightness {
 public:
  explicit GtkSettingsBrightness(Glib::RefPtr<Gtk::Settings> settings);
  ~GtkSettingsBrightness() override;
  GtkSettingsBrightness(const GtkSettingsBrightness&) = delete;
  GtkSettingsBrightness& operator=(const GtkSettingsBrightness&) = delete;

  std::optional<Brightness> brightness() const override;
  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }

 private:
  Glib::RefPtr<Gtk::Settings> settings_;
  platform::ListenerList<> listeners_;
  sigc::connection preferDark_;
  sigc::connection themeName_;
};

}  // namespace brimlode::shell::views
