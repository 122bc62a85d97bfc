#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "tests/support/mock_system_bus.h"

namespace brimlode::testing {

// A private message bus that stands in for the system bus of this process
// (DBUS_SYSTEM_BUS_ADDRESS), and on it, once started, python3-dbusmock's polkit authority.
// Create it before anything in the process connects to the system bus.
class FakePolkitAuthority {
 public:
  FakePolkitAuthority();
  ~FakePolkitAuthority();
  FakePolkitAuthority(const FakePolkitAuthority&) = delete;
  FakePolkitAuthority& operator=(const FakePolkitAuthority&) = delete;

  // Starts the authority and waits until it owns its bus name. It refuses every action until
  // told otherwise.
  void start();
  // The actions that CheckAuthorization authorizes.
  void setAllowed(const std::vector<std::string>& actionIds);
  // Replaces (or adds) an authority method; `code` is the Python body that dbusmock runs, with
  // the arguments in `args` and the reply in `ret`.
  void setMethod(const std::string& name, const std::string& inSignature,
                 const std::string& outSignature, const std::string& code);
  // The arguments of every call of the method so far, each printed as GVariant text.
  std::vector<std::string> callsOf(const std::string& method);

  const std::string& address() const { return bus_.address(); }

 private:
  GVariant* callMock(const char* method, GVariant* parameters, const char* replyType);

  MockSystemBus bus_;
  std::string savedAddress_;
  bool hadAddress_ = false;
};

}  // namespace brimlode::testing
