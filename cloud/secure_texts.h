#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/logger.h"
#include "platform/secure_storage.h"

// The cloud clients' texts in the secure store (tokens, the account). A failure of the store is
// logged by key, never by value, and passed over.
namespace brimlode::cloud {

// True when the store took the value.
platform::Task<bool> writeSecureText(platform::SecureStorage& store, std::string key,
                                     std::string value, const platform::Logger& log);
platform::Task<std::optional<std::string>> readSecureText(platform::SecureStorage& store,
                                                          std::string key,
                                                          const platform::Logger& log);
platform::Task<void> deleteSecureText(platform::SecureStorage& store, std::string key,
                                      const platform::Logger& log);

}  // namespace brimlode::cloud
