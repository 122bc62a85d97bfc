#pragma once

#include <gio/gio.h>

#include <optional>

#include "platform/async/task.h"
#include "platform/listeners.h"
#include "shell/platform_brightness.h"

namespace brimlode::shell {

// The desktop portal's colour scheme ("org.freedesktop.appearance" "color-scheme": 1 dark,
// 2 light, 0 no preference), read once and then followed through the portal's SettingChanged.
// Only signals of the portal's own bus name are heard.
class PortalBrightness final : public PlatformBrightness {
 public:
  // `bus` is the session bus the portal lives on.
  explicit PortalBrightness(GDBusConnection* bus);
  ~PortalBrightness() override;
  PortalBrightness(const PortalBrightness&) = delete;
  PortalBrightness& operator=(const PortalBrightness&) = delete;

  // Reads the colour scheme; false when no portal answers. The object must outlive the call.
  platform::Task<bool> start();

  std::optional<Brightness> brightness() const override { return brightness_; }
  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners_.add(std::move(listener));
  }

 private:
  static void settingChanged(GDBusConnection* bus, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* signal, GVariant* parameters,
                             gpointer self);
  void apply(GVariant* value);

  GDBusConnection* bus_;
  guint subscription_ = 0;
  std::optional<Brightness> brightness_;
  platform::ListenerList<> listeners_;
};

}  // namespace brimlode::shell
