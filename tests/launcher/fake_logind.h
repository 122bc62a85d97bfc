#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/launcher/child_process.h"

namespace brimlode::testing {

// A private bus standing in for the system bus, with python3-dbusmock's logind on it.
class FakeLogind {
 public:
  FakeLogind();
  ~FakeLogind();
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  // For DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& busAddress() const { return address_; }

  // logind (the owner of org.freedesktop.login1) sends PrepareForSleep.
  void emitPrepareForSleep(bool goingToSleep);
  // Another client of the bus sends a signal that looks like logind's.
  void emitForgedPrepareForSleep(bool goingToSleep);

  // The "mode" of each inhibitor logind holds for "sleep".
  std::vector<std::string> sleepInhibitorModes();

 private:
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> logind_;
  std::string address_;
  GDBusConnection* connection_ = nullptr;
};

}  // namespace brimlode::testing
