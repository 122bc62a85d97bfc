#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data_tools/kdbx/kdbx_reader.h"
#include "platform/base64.h"
#include "tests/support/python_script.h"

namespace brimlode::data_tools::kdbx {

using Bytes = std::vector<uint8_t>;

// The password of every fixture file.
inline const platform::SecretBytes& password() {
  static const platform::SecretBytes text = platform::SecretBytes::fromText("geheim");
  return text;
}

// A KDBX file made by another program (kdbx_fixtures.py names the kinds), once per test program.
inline const Bytes& fixture(const std::string& kind) {
  static std::map<std::string, Bytes> made;
  auto it = made.find(kind);
  if (it == made.end()) {
    std::string encoded =
        testing::runDebianPython(BRIMLODE_SOURCE_DIR "/tests/data_tools/kdbx_fixtures.py",
                                 fmt::format(R"({{"kind": "{}", "password": "geheim"}})", kind));
    it = made.emplace(kind, platform::base64Decode(encoded)).first;
  }
  return it->second;
}

inline KdbxDatabase read(const Bytes& file, const platform::SecretBytes& key = password()) {
  std::atomic<bool> cancel{false};
  return readKdbx(file, key, cancel);
}

}  // namespace brimlode::data_tools::kdbx
