#pragma once

#include <string>

#include "shell/app_theme.h"

namespace brimlode::vault_ui::views {

// The style classes of the vault screens' widgets.
namespace style {
inline constexpr char kPageTitle[] = "vault-page-title";
inline constexpr char kChip[] = "vault-chip";
inline constexpr char kChipCheck[] = "vault-chip-check";
inline constexpr char kCategoryChip[] = "category-chip";
inline constexpr char kSmallTagChip[] = "selected-tag-chip";
inline constexpr char kClearTagsChip[] = "clear-tags-chip";
inline constexpr char kTagPanel[] = "tag-panel";
inline constexpr char kTagPanelHeading[] = "tag-panel-heading";
inline constexpr char kTextButton[] = "accent-text-button";
inline constexpr char kIconAction[] = "icon-action";
inline constexpr char kIconActionHighlighted[] = "highlighted";
inline constexpr char kCountLine[] = "count-line";
inline constexpr char kLockedNote[] = "locked-vaults-note";
inline constexpr char kTile[] = "entry-tile";
inline constexpr char kTileIcon[] = "entry-tile-icon";
inline constexpr char kTileTitle[] = "entry-tile-title";
inline constexpr char kTileSubtitle[] = "entry-tile-subtitle";
inline constexpr char kCategoryBadge[] = "category-badge";
inline constexpr char kTagChip[] = "tag-chip";
inline constexpr char kFavoriteMarker[] = "favorite-marker";
inline constexpr char kTotpMarker[] = "totp-marker";
inline constexpr char kWarningMarker[] = "warning-marker";
inline constexpr char kChevron[] = "tile-chevron";
inline constexpr char kEmptyIcon[] = "empty-state-icon";
inline constexpr char kWelcomeIcon[] = "welcome-icon";
inline constexpr char kEmptyHeading[] = "empty-state-heading";
inline constexpr char kEmptyText[] = "empty-state-text";
inline constexpr char kFloatingButton[] = "floating-button";
inline constexpr char kSortSheet[] = "sort-sheet";
inline constexpr char kSortHeading[] = "sort-heading";
inline constexpr char kSortRow[] = "sort-row";
inline constexpr char kCurrent[] = "current";
inline constexpr char kRowMenu[] = "row-menu";
inline constexpr char kDestructive[] = "destructive";
inline constexpr char kFieldBox[] = "detail-field";
inline constexpr char kFieldValue[] = "detail-field-value";
inline constexpr char kMaskedText[] = "masked-text";
inline constexpr char kRevealedText[] = "revealed-text";
inline constexpr char kNoValueText[] = "no-value-text";
inline constexpr char kSectionLabel[] = "detail-section-label";
inline constexpr char kTotpCard[] = "totp-card";
inline constexpr char kTotpCode[] = "totp-code";
inline constexpr char kTotpCaption[] = "totp-caption";
inline constexpr char kHeaderTile[] = "detail-header-tile";
inline constexpr char kDetailTitle[] = "detail-title";
inline constexpr char kGreenChip[] = "green-chip";
inline constexpr char kKindBadge[] = "kind-badge";
inline constexpr char kLinkValue[] = "link-value";
inline constexpr char kMetaText[] = "meta-text";
inline constexpr char kNotesBox[] = "notes-box";
inline constexpr char kTitleBox[] = "title-box";
}  // namespace style

// The vault screens' rules for one theme: chips, tiles, badges and the colours with a meaning.
std::string vaultScreenCss(shell::Brightness brightness, const shell::ThemePalette& palette);

}  // namespace brimlode::vault_ui::views
