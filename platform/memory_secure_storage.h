#pragma once

#include "platform/secure_storage.h"

namespace brimlode::platform {

// Secure storage held in memory, for tests. It can play an unreachable store: while unavailable,
// every call fails with SecureStorageError.
class MemorySecureStorage final : public SecureStorage {
 public:
  Task<std::optional<SecretBytes>> read(std::string key) override;
  Task<void> write(std::string key, SecretBytes value) override;
  Task<void> remove(std::string key) override;
  Task<std::map<std::string, SecretBytes>> readAll() override;

  void setAvailable(bool available) { available_ = available; }

 private:
  void failWhenUnavailable() const;

  bool available_ = true;
  std::map<std::string, SecretBytes> entries_;
};

}  // namespace brimlode::platform
