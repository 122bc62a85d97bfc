#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimlode::vault_ui {

// The state of the home's search-and-filter bar besides the search field: the tag panel.
struct SearchFilterBar {
  bool tagPanelOpen = false;

  // "Tags filtern" is offered only when the vault has tags; it is highlighted while the panel is
  // open or a tag is chosen.
  static bool offersTagButton(const std::vector<std::string>& distinctTags) {
    return !distinctTags.empty();
  }
  bool tagButtonHighlighted(const std::vector<std::string>& selectedTags) const {
    return tagPanelOpen || !selectedTags.empty();
  }
  void toggleTagPanel() { tagPanelOpen = !tagPanelOpen; }
  bool showsTagPanel(const std::vector<std::string>& distinctTags) const {
    return tagPanelOpen && !distinctTags.empty();
  }
  // The strip of chosen tags stands in for the closed panel.
  bool showsSelectedTagsStrip(const std::vector<std::string>& selectedTags) const {
    return !tagPanelOpen && !selectedTags.empty();
  }
};

// A tap on a tag: removed when chosen, else added at the end.
std::vector<std::string> toggleTag(const std::vector<std::string>& selected,
                                   const std::string& tag);

// One chip of the category row.
struct CategoryRowChip {
  std::string label;
  std::optional<std::string> category;  // what a tap selects (none: all entries)
  bool selected = false;

  bool operator==(const CategoryRowChip&) const = default;
};

// "Alle", "Favoriten", then the vault's categories in stored order; none without categories.
std::vector<CategoryRowChip> categoryRow(const std::vector<std::string>& categories,
                                         const std::optional<std::string>& selectedCategory);

}  // namespace brimlode::vault_ui
