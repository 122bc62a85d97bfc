/*
 * Turns an entry into the texts and markers of one list row, choosing a single subtitle by
 * preference and cutting the tags down to a few chips.
 */
#include "vault_ui/entry_list_tile.h"

#include "vault_ui/website_host.h"

namespace brimlode::vault_ui {

namespace {
constexpr size_t kShownTags = 3;
}  // namespace

EntryListTile EntryListTile::of(const core::VaultEntry& entry,
                                const std::optional<std::string>& subtitleOverride,
                                bool passwordReused) {
  EntryListTile tile{
      .icon = core::categoryIcon(entry.category ? std::string_view(*entry.category) : "Sonstiges"),
      .title = entry.title,
      .favoriteMarker = entry.favorite,
      .totpMarker = core::entryHasTotp(entry),
      .reusedMarker = passwordReused,
  };
  // Presence decides, not content: an override, user name or e-mail that is set but empty still
  // ends the search.
  if (subtitleOverride) {
    tile.subtitle = subtitleOverride;
  } else if (entry.username) {
    tile.subtitle = entry.username;
  } else if (entry.email) {
    tile.subtitle = entry.email;
  } else {
    tile.subtitle = normalizeWebsiteUrl(entry);
  }
  if (tile.subtitle) tile.categoryBadge = entry.category;
  for (size_t i = 0; i < entry.tags.size() && i < kShownTags; ++i) {
    tile.tagChips.push_back(entry.tags[i]);
  }
  // Five tags give three chips and "+2". The test also keeps the unsigned subtraction from
  // wrapping around.
  if (entry.tags.size() > kShownTags) {
    tile.moreTags = "+" + std::to_string(entry.tags.size() - kShownTags);
  }
  return tile;
}

}  // namespace brimlode::vault_ui
