/*
 * Picks a symbolic icon name for an optional category by looking its lower-cased name up in a
 * fixed table.
 */
#include "core/category_icon.h"

#include <algorithm>
#include <array>
#include <utility>

namespace brimlode::core {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kIcons = {{
    {"login", "dialog-password-symbolic"},
    {"email", "mail-unread-symbolic"},
    {"banking", "accessories-calculator-symbolic"},
    {"social", "system-users-symbolic"},
    {"shopping", "package-x-generic-symbolic"},
    {"development", "utilities-terminal-symbolic"},
    {"sonstiges", "view-more-symbolic"},
}};

std::string asciiLowerCase(std::string_view text) {
  std::string lower(text);
  // Only A to Z change, whatever the locale; the bytes of UTF-8 umlauts pass through untouched.
  // "Banking" becomes "banking" and matches.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return lower;
}

}  // namespace

CategoryIcon categoryIcon(std::optional<std::string_view> category) {
  if (category) {
    const std::string lower = asciiLowerCase(*category);
    for (const auto& [name, icon] : kIcons) {
      if (lower == name) return CategoryIcon{std::string(icon), false};
    }
  }
  // A missing category and an unlisted one both end here, the only result whose second member is
  // true.
  return CategoryIcon{"go-next-symbolic", true};
}

}  // namespace brimlode::core
