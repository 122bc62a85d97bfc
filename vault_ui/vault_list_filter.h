#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records/enumerations.h"

namespace brimlode::vault_ui {

// The category value that stands for "favourites only".
inline constexpr char kFavoritesCategory[] = "__favorites__";

// The filter values of the vault home, held as long as the home exists.
struct VaultListFilter {
  std::string searchQuery{};  // as typed, not trimmed
  std::optional<std::string> selectedCategory{};
  // In the order they were chosen; an entry must carry every one of them.
  std::vector<std::string> selectedTags{};
  core::SortMode sortMode = core::SortMode::alphabetical;

  bool filtersActive() const {
    return !searchQuery.empty() || selectedCategory.has_value() || !selectedTags.empty();
  }
};

}  // namespace brimlode::vault_ui
