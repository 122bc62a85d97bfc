#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brimlode::testing {

// The whole content of a file (empty when it cannot be read).
inline std::string readFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates or replaces the file with exactly these bytes.
inline void writeFileText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace brimlode::testing
