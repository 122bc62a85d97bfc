#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimlode::core {

// The rules a master password is checked against: one message per rule it misses, in a fixed
// order; empty when every rule holds. Advice messages do not block the password.
std::vector<std::string> checkMasterPasswordPolicy(std::string_view password);

// Whether a message of checkMasterPasswordPolicy blocks the password (advice does not).
bool isBlockingPolicyMessage(std::string_view message);

}  // namespace brimlode::core
