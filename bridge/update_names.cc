/*
 * Compares dotted version strings by number and reduces a server-supplied file name to plain
 * characters. Neither function throws on malformed text: odd version parts count as 0 and odd
 * characters become underscores.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include "bridge/update_service.h"

namespace brimlode::bridge {
namespace {

// A part that is not all digits counts as 0; a huge one stops at the largest value.
uint64_t partValue(std::string_view part) {
  if (part.empty()) return 0;
  uint64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    unsigned digit = static_cast<unsigned>(c - '0');
    // Tests for overflow before multiplying. With 1844674407370955161 so far, a digit 5 still fits
    // and gives exactly the maximum, while a 6 stops there. Further digits then keep the maximum.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
      value = std::numeric_limits<uint64_t>::max();
    } else {
      value = value * 10 + digit;
    }
  }
  return value;
}

std::vector<uint64_t> versionParts(std::string_view version) {
  // Everything from the first "-" or "+" is dropped: "1.4.0-beta" gives 1, 4, 0 and so compares
  // equal to "1.4.0".
  version = version.substr(0, version.find_first_of("-+"));
  std::vector<uint64_t> parts;
  while (true) {
    size_t dot = version.find('.');
    // Runs at least once, so the result is not empty even for "", which gives a single 0.
    parts.push_back(partValue(version.substr(0, dot)));
    if (dot == std::string_view::npos) return parts;
    version.remove_prefix(dot + 1);
  }
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  std::vector<uint64_t> left = versionParts(a);
  std::vector<uint64_t> right = versionParts(b);
  for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    // The shorter version is padded with zeros: "1.2" equals "1.2.0". Parts compare as numbers, so
    // "1.10" is newer than "1.9".
    uint64_t l = i < left.size() ? left[i] : 0;
    uint64_t r = i < right.size() ? right[i] : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

std::string sanitizeInstallerFileName(std::string_view name) {
  constexpr size_t kLongest = 128;
  std::string safe;
  for (char c : name) {
    bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '.' || c == '_' || c == '-';
    // Works byte by byte: a slash becomes one underscore, a two-byte UTF-8 letter two.
    safe += kept ? c : '_';
  }
  // "." and ".." would name the folder itself or its parent.
  if (safe.empty() || safe == "." || safe == "..") return "brimlode-installer";
  // Cuts from the front so that the file extension survives; a name of 130 characters loses its
  // first 2.
  if (safe.size() > kLongest) safe.erase(0, safe.size() - kLongest);
  return safe;
}

}  // namespace brimlode::bridge
