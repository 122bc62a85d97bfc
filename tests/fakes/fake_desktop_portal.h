#pragma once

#include <gio/gio.h>

#include <cstdint>

namespace brimlode::testing {

// A desktop portal with the appearance colour scheme on the session bus (a python3-gi script).
// Only one can own the portal's name on a bus at a time. Destroying it ends the script.
class FakeDesktopPortal {
 public:
  // 0 no preference, 1 dark, 2 light. Waits until the portal owns its name.
  explicit FakeDesktopPortal(uint32_t colorScheme);
  ~FakeDesktopPortal();
  FakeDesktopPortal(const FakeDesktopPortal&) = delete;
  FakeDesktopPortal& operator=(const FakeDesktopPortal&) = delete;

  // Changes the scheme; the portal has sent SettingChanged when this returns.
  void setColorScheme(uint32_t colorScheme);

 private:
  GSubprocess* process_ = nullptr;
};

}  // namespace brimlode::testing
