/*
 * Sorts a failure by rethrowing it and catching by type, which also takes classes derived from
 * VaultServiceException; other types yield no message, so the caller's fallback is used.
 */
#include "shell/failure_message.h"

#include <utility>

#include "core/records/exceptions.h"

namespace brimlode::shell {

std::optional<std::string> vaultServiceMessage(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const core::VaultServiceException& error) {
    return error.message();
  } catch (...) {
    return std::nullopt;
  }
}

std::string failureMessage(const std::exception_ptr& failure, std::string fallback) {
  return vaultServiceMessage(failure).value_or(std::move(fallback));
}

}  // namespace brimlode::shell
