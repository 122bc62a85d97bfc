/*
 * Holds the behaviour that the secure storage tests share, with helpers that turn the asynchronous
 * calls into plain text reads and writes. Each helper runs the main loop until its task completes,
 * and a failure of the storage reaches the caller as an exception.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/secure_storage.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// The explicit size keeps zero bytes, where a C string would end at the first one.
inline std::string secretText(const platform::SecretBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline std::optional<std::string> readText(platform::SecureStorage& storage, std::string key) {
  std::optional<platform::SecretBytes> value = runUntilComplete(storage.read(std::move(key)));
  if (!value) return std::nullopt;
  return secretText(*value);
}

inline std::map<std::string, std::string> readAllTexts(platform::SecureStorage& storage) {
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : runUntilComplete(storage.readAll())) {
    texts.emplace(key, secretText(value));
  }
  return texts;
}

inline void writeText(platform::SecureStorage& storage, std::string key, std::string_view text) {
  runUntilComplete(storage.write(std::move(key), platform::SecretBytes::fromText(text)));
}

// What every SecureStorage must do, run against an empty store.
inline void expectSecureStorageBehaviour(platform::SecureStorage& storage) {
  using Entries = std::map<std::string, std::string>;
  EXPECT_EQ(readText(storage, "missing"), std::nullopt);
  EXPECT_EQ(readAllTexts(storage), Entries{});

  writeText(storage, "unlock_failed_attempts", "5");
  writeText(storage, "brimlode_biometric_keys", R"({"default":"AAE="})");
  writeText(storage, "empty", "");
  // Writing an existing key replaces its value; readAll below must list it once, with "6".
  writeText(storage, "unlock_failed_attempts", "6");
  EXPECT_EQ(readText(storage, "unlock_failed_attempts"), "6");
  // An empty value is an entry of its own and differs from a missing key, which reads as nullopt.
  EXPECT_EQ(readText(storage, "empty"), "");
  EXPECT_EQ(readAllTexts(storage), (Entries{{"brimlode_biometric_keys", R"({"default":"AAE="})"},
                                            {"empty", ""},
                                            {"unlock_failed_attempts", "6"}}));

  // The length is given because the text starts with a zero byte; 0xff also makes it invalid
  // UTF-8, so values must pass through as raw bytes.
  const std::string binary("\0\xff\n", 3);
  writeText(storage, "binary", binary);
  EXPECT_EQ(readText(storage, "binary"), binary);
  runUntilComplete(storage.remove("binary"));

  runUntilComplete(storage.remove("unlock_failed_attempts"));
  // Removing a key that does not exist is not an error.
  runUntilComplete(storage.remove("never_written"));
  EXPECT_EQ(readText(storage, "unlock_failed_attempts"), std::nullopt);
  // What remains is "brimlode_biometric_keys" and "empty".
  EXPECT_EQ(readAllTexts(storage).size(), 2u);
}

}  // namespace brimlode::testing
