#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlode::core {

// A named icon of the desktop icon theme.
struct CategoryIcon {
  std::string iconName;
  // The icon points in the reading direction and is mirrored in right-to-left layouts.
  bool mirroredInRtl = false;

  bool operator==(const CategoryIcon&) const = default;
};

// The icon of an entry category: each of the known categories ("login", "email", "banking",
// "social", "shopping", "development", "sonstiges", compared in lower case) has its own; any other
// text and an absent category give the default, direction-sensitive icon.
CategoryIcon categoryIcon(std::optional<std::string_view> category);

}  // namespace brimlode::core
