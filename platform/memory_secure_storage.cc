/*
 * Keeps the entries in a sorted map that owns its bytes: writes move the value in and reads hand
 * out copies, so a caller can wipe a result without touching the entry. Each storage operation
 * checks availability before it looks at the map.
 */
#include "platform/memory_secure_storage.h"

namespace brimlode::platform {

void MemorySecureStorage::failWhenUnavailable() const {
  if (!available_) {
    throw SecureStorageError("Der sichere Speicher (Secret Service) ist nicht erreichbar.");
  }
}

Task<std::optional<SecretBytes>> MemorySecureStorage::read(std::string key) {
  failWhenUnavailable();
  auto found = entries_.find(key);
  if (found == entries_.end()) co_return std::nullopt;
  co_return found->second.copy();
}

Task<void> MemorySecureStorage::write(std::string key, SecretBytes value) {
  failWhenUnavailable();
  entries_.insert_or_assign(std::move(key), std::move(value));
  co_return;
}

Task<void> MemorySecureStorage::remove(std::string key) {
  failWhenUnavailable();
  // Erasing a missing key does nothing and counts as success.
  entries_.erase(key);
  co_return;
}

Task<std::map<std::string, SecretBytes>> MemorySecureStorage::readAll() {
  failWhenUnavailable();
  std::map<std::string, SecretBytes> copies;
  for (const auto& [key, value] : entries_) copies.emplace(key, value.copy());
  co_return copies;
}

}  // namespace brimlode::platform
