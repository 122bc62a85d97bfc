#pragma once

#include <set>
#include <string>

#include "platform/memory_secure_storage.h"

namespace brimlode::testing {

// Secure storage in memory whose writes of the named keys fail, as a store that refuses one entry.
class KeyFailingSecureStorage final : public platform::SecureStorage {
 public:
  std::set<std::string> failingWrites;

  platform::Task<std::optional<platform::SecretBytes>> read(std::string key) override {
    return store_.read(std::move(key));
  }
  platform::Task<void> write(std::string key, platform::SecretBytes value) override {
    if (failingWrites.contains(key)) throw platform::SecureStorageError("write refused: " + key);
    return store_.write(std::move(key), std::move(value));
  }
  platform::Task<void> remove(std::string key) override { return store_.remove(std::move(key)); }
  platform::Task<std::map<std::string, platform::SecretBytes>> readAll() override {
    return store_.readAll();
  }

 private:
  platform::MemorySecureStorage store_;
};

}  // namespace brimlode::testing
