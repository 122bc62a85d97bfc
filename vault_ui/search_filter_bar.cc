/*
 * Computes the tag selection and the category chips as new lists, leaving the given ones
 * unchanged.
 */
#include "vault_ui/search_filter_bar.h"

#include <algorithm>

#include "vault_ui/vault_list_filter.h"

namespace brimlode::vault_ui {

std::vector<std::string> toggleTag(const std::vector<std::string>& selected,
                                   const std::string& tag) {
  std::vector<std::string> toggled = selected;
  // Zero erased means the tag was not chosen. Toggling "a" in {"a", "b"} gives {"b"}; toggling it
  // again gives {"b", "a"}.
  if (std::erase(toggled, tag) == 0) toggled.push_back(tag);
  return toggled;
}

std::vector<CategoryRowChip> categoryRow(const std::vector<std::string>& categories,
                                         const std::optional<std::string>& selectedCategory) {
  if (categories.empty()) return {};
  // No selected category marks "Alle".
  std::vector<CategoryRowChip> chips{
      {"Alle", std::nullopt, !selectedCategory},
      {"Favoriten", kFavoritesCategory, selectedCategory == kFavoritesCategory},
  };
  for (const std::string& category : categories) {
    chips.push_back({category, category, selectedCategory == category});
  }
  return chips;
}

}  // namespace brimlode::vault_ui
