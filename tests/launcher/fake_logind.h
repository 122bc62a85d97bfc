#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "tests/support/mock_system_bus.h"

namespace brimlode::testing {

// A private bus standing in for the system bus, with python3-dbusmock's logind on it.
class FakeLogind {
 public:
  FakeLogind();
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  // For DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& busAddress() const { return bus_.address(); }

  // logind (the owner of org.freedesktop.login1) sends PrepareForSleep.
  void emitPrepareForSleep(bool goingToSleep);
  // Another client of the bus sends a signal that looks like logind's.
  void emitForgedPrepareForSleep(bool goingToSleep);

  // The "mode" of each inhibitor logind holds for "sleep".
  std::vector<std::string> sleepInhibitorModes();

 private:
  MockSystemBus bus_;
};

}  // namespace brimlode::testing
