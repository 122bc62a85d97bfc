#pragma once

#include <exception>
#include <optional>
#include <string>

namespace brimlode::shell {

// The message of a VaultServiceException, which is written for the user; none for any other
// failure, whose text is for the log only. `failure` holds an exception.
std::optional<std::string> vaultServiceMessage(const std::exception_ptr& failure);

// What a screen shows for a failed action: the vault service's own message, else the screen's
// `fallback`.
std::string failureMessage(const std::exception_ptr& failure, std::string fallback);

}  // namespace brimlode::shell
