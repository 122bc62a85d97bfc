/*
 * Wraps the secure store so that its exceptions never reach the caller: each function catches
 * them, notes the failure in a flag and logs a warning with the key after the handler. Keys and
 * values are taken by value, so the coroutine owns them across the wait, while the store and the
 * logger must outlive the task.
 */
#include "cloud/secure_texts.h"

#include <utility>

namespace brimlode::cloud {

platform::Task<bool> writeSecureText(platform::SecureStorage& store, std::string key,
                                     std::string value, const platform::Logger& log) {
  bool written = true;
  try {
    co_await store.write(key, platform::SecretBytes::takeText(std::move(value)));
  } catch (...) {
    written = false;
  }
  if (!written) log.warning("SecureStorage write failed for key " + key + ".");
  co_return written;
}

platform::Task<std::optional<std::string>> readSecureText(platform::SecureStorage& store,
                                                          std::string key,
                                                          const platform::Logger& log) {
  // Stays empty both for a missing key and for a failed read; only the failure is logged.
  std::optional<std::string> value;
  bool read = true;
  try {
    std::optional<platform::SecretBytes> stored = co_await store.read(key);
    if (stored) value = std::string(stored->textView());
  } catch (...) {
    read = false;
  }
  if (!read) log.warning("SecureStorage read failed for key " + key + ".");
  co_return value;
}

platform::Task<void> deleteSecureText(platform::SecureStorage& store, std::string key,
                                      const platform::Logger& log) {
  bool deleted = true;
  try {
    co_await store.remove(key);
  } catch (...) {
    deleted = false;
  }
  if (!deleted) log.warning("SecureStorage delete failed for key " + key + ".");
}

}  // namespace brimlode::cloud
