#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/local_authentication.h"

namespace brimlode::platform {

// Local authentication through polkit on the system bus: CheckAuthorization of the program's own
// action (the application id + ".unlock", "auth_self" in the policy file the program ships) for
// this process, with user interaction allowed, so that the session's authentication agent asks
// for the user's own password or fingerprint. The agent shows the action's message from the
// policy file; polkit takes no prompt text from callers that are not root.
//
// No system bus, no polkit authority, an action that is not installed or no authentication agent
// fail with the code "NotAvailable"; a dismissed dialog or a failed authentication answer false.
// The object must outlive the calls it starts.
class PolkitLocalAuthentication final : public LocalAuthentication {
 public:
  PolkitLocalAuthentication();
  ~PolkitLocalAuthentication() override;
  PolkitLocalAuthentication(const PolkitLocalAuthentication&) = delete;
  PolkitLocalAuthentication& operator=(const PolkitLocalAuthentication&) = delete;

  Task<bool> authenticate(std::string reason) override;
  // True when the polkit authority is reachable and knows the action.
  Task<bool> isDeviceSupported() override;

  const std::string& actionId() const { return actionId_; }

 private:
  // The system bus, kept so that this process keeps one name on it; none when there is none.
  Task<GDBusConnection*> systemBus();

  std::string actionId_;
  GDBusConnection* bus_ = nullptr;
};

}  // namespace brimlode::platform
