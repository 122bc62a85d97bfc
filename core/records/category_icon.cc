/*
 * Looks up the icon name for a category in a small fixed table, with one default for everything
 * else.
 */
#include "core/records/category_icon.h"

#include "core/records/unicode_text.h"

#include <array>
#include <utility>

namespace brimlode::core {

namespace {

// Names here must be in lower case, since only the input is lowered: "Email" becomes "email" and
// matches.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kIcons = {{
    {"login", "dialog-password-symbolic"},
    {"email", "mail-unread-symbolic"},
    {"banking", "accessories-calculator-symbolic"},
    {"social", "system-users-symbolic"},
    {"shopping", "package-x-generic-symbolic"},
    {"development", "utilities-terminal-symbolic"},
    {"sonstiges", "view-more-symbolic"},
}};

}  // namespace

CategoryIcon categoryIcon(std::optional<std::string_view> category) {
  if (category) {
    const std::string lower = lowerCase(*category);
    for (const auto& [name, icon] : kIcons) {
      if (lower == name) return CategoryIcon{std::string(icon), false};
    }
  }
  // Reached without a category or without a match; only this icon is mirrored.
  return CategoryIcon{"go-next-symbolic", true};
}

}  // namespace brimlode::core
