#pragma once

#include <gio/gio.h>

#include <string>

#include "tests/support/temp_home.h"

namespace brimlode::testing {

// A private message bus of its own dbus-daemon, standing in for the system bus, on which a
// python3-dbusmock template can run. Destroying it ends the template, then the bus.
class MockSystemBus {
 public:
  MockSystemBus();
  ~MockSystemBus();
  MockSystemBus(const MockSystemBus&) = delete;
  MockSystemBus& operator=(const MockSystemBus&) = delete;

  // For DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& address() const { return address_; }
  // The test's own connection to the bus.
  GDBusConnection* connection() const { return connection_; }

  // Starts python3-dbusmock's `templateName` on the bus and waits until it owns `busName`.
  void startTemplate(const std::string& templateName, const char* busName);

  // Calls a method on the bus and gives its reply; throws std::runtime_error when the call fails.
  GVariant* call(const char* destination, const char* path, const char* interface,
                 const char* method, GVariant* parameters, const GVariantType* replyType = nullptr);

 private:
  TempDir dir_;
  std::string address_;
  GPid busPid_ = 0;
  GPid templatePid_ = 0;
  GDBusConnection* connection_ = nullptr;
};

}  // namespace brimlode::testing
