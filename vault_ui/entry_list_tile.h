#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records/category_icon.h"
#include "core/records/vault_entry.h"

namespace brimlode::vault_ui {

// What one row of the entry list shows of its entry.
struct EntryListTile {
  core::CategoryIcon icon{};  // of the category, "Sonstiges" without one
  std::string title{};
  bool favoriteMarker = false;
  bool totpMarker = false;
  bool reusedMarker = false;
  // The override (the vault's name in the cross-vault list), else user name, e-mail or the
  // website's host.
  std::optional<std::string> subtitle{};
  // The category, only beside a subtitle.
  std::optional<std::string> categoryBadge{};
  std::vector<std::string> tagChips{};    // the first three tags
  std::optional<std::string> moreTags{};  // "+N" for the tags beyond three

  static EntryListTile of(const core::VaultEntry& entry,
                          const std::optional<std::string>& subtitleOverride, bool passwordReused);

  // Whether the subtitle block is drawn at all.
  bool hasSubtitleBlock() const { return subtitle.has_value() || !tagChips.empty(); }
};

// The tooltip of the reused-password marker.
inline constexpr char kReusedPasswordTooltip[] = "Passwort wird mehrfach verwendet";

}  // namespace brimlode::vault_ui
