#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brimlode::platform {

struct TrayMenuEntry {
  int64_t id = 0;
  std::string label;
  bool separator = false;
};

// What shows the icon at this moment: a StatusNotifierItem host (through its watcher), an XEmbed
// tray, or nothing.
enum class TrayHost { statusNotifier, xembed, none };

enum class TrayClick { primary, secondary, menuItem };

// The tray icon with its menu: a StatusNotifierItem of our own on the session bus with the menu
// exported through dbusmenu, registered with every watcher that appears; while there is no
// watcher, a GtkStatusIcon for an XEmbed tray. Lives on the GTK main loop.
class SystemTray {
 public:
  SystemTray(std::string applicationId, std::string title);
  ~SystemTray();
  SystemTray(const SystemTray&) = delete;
  SystemTray& operator=(const SystemTray&) = delete;

  // `iconName` goes to the host as it is; `pixmapFile` (a PNG) is also sent as pixels. Throws when
  // the PNG cannot be read.
  void setIcon(const std::string& iconName, const std::string& pixmapFile);
  void setToolTip(const std::string& text);
  void setMenu(const std::vector<TrayMenuEntry>& entries);
  // `itemId` is set for TrayClick::menuItem. Empty removes the listener.
  void setListener(std::function<void(TrayClick click, int64_t itemId)> listener);
  void popUpMenu();
  // Leaves the bus and the XEmbed tray; later calls do nothing.
  void destroy();
  TrayHost host() const;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace brimlode::platform
