#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/brimlode_exception.h"
#include "platform/secret_bytes.h"

namespace brimlode::platform {

// A failed call of the secure storage; the message says whether the store could not be reached
// at all or refused the call.
class SecureStorageError : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "SecureStorageException"; }
};

// The platform's secure key-value store: values under text keys, kept encrypted by the system.
// Values are held in SecretBytes because they are secrets (keys, tokens); most are UTF-8 texts
// (SecretBytes::fromText). Every call completes on the main loop and fails with
// SecureStorageError.
class SecureStorage {
 public:
  virtual ~SecureStorage() = default;

  // The value under the key, or none when there is no entry.
  virtual Task<std::optional<SecretBytes>> read(std::string key) = 0;
  // Creates or replaces the entry.
  virtual Task<void> write(std::string key, SecretBytes value) = 0;
  // Removes the entry; nothing happens when there is none.
  virtual Task<void> remove(std::string key) = 0;
  // Every entry of this program.
  virtual Task<std::map<std::string, SecretBytes>> readAll() = 0;
};

}  // namespace brimlode::platform
