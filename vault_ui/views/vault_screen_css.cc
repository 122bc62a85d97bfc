/*
 * Produces one GTK stylesheet as a string, by filling a single template with class names and
 * colours. The class names come from the style constants that widgets also add to their style
 * contexts, so selector and widget stay in step when a constant's value changes. Colours come from
 * three sources: the palette passed in, a muted text colour derived from the brightness, and fixed
 * green, red and orange constants that are the same in every theme. The function keeps no state
 * and installs nothing, so a change of palette or brightness takes effect through a new call and a
 * reload of its result.
 */
#include "vault_ui/views/vault_screen_css.h"

#include <fmt/format.h>

#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui::views {

// Single braces are fmt fields and doubled braces become literal CSS braces: with "#123456" as
// border, `{{ border: 1px solid {border}; }}` turns into `{ border: 1px solid #123456; }`. Each
// field needs an fmt::arg of the same name, and a new CSS block needs its braces doubled, or
// formatting fails. Arguments are matched by name, so their order is free. Rule order matters
// between selectors of equal weight, where the later one wins; `.{category}.{current}` beats
// `.{category}` anywhere because it names two classes. Colours also land inside alpha(), so they
// must be valid GTK colour expressions.
std::string vaultScreenCss(shell::Brightness brightness, const shell::ThemePalette& p) {
  // Marks and fills take the meaning colours; texts in green take the theme's accent, which stays
  // readable on the light page too.
  return fmt::format(
      R"css(
.{title} {{ font-size: 22px; font-weight: 700; }}
.{chip}, .{category} {{
  border-radius: 18px; padding: 4px 12px; min-height: 24px; background-color: {surface};
  border: 1px solid {border}; -gtk-outline-radius: 20px;
}}
.{chip} label, .{category} label {{ font-size: 13px; }}
.{chip}:checked {{ background-color: alpha({green}, 0.2); border-color: {green}; }}
.{chip} .{check} {{ color: {green}; }}
.{chip}:disabled {{ opacity: 0.6; }}
.{category} image {{ color: alpha({text}, 0.6); }}
.{category}.{current} {{ background-color: alpha({green}, 0.2); border-color: {green}; }}
.{category}.{current} label, .{category}.{current} image {{ color: {accent}; }}
.{smallTag} {{
  border-radius: 12px; padding: 2px 4px 2px 8px; min-height: 0; background-color: alpha({green}, 0.1);
  border: 1px solid alpha({green}, 0.4);
}}
.{smallTag} label {{ font-size: 11px; color: {accent}; }}
.{smallTag} image {{ color: {accent}; }}
.{clearTags} {{
  border-radius: 12px; padding: 2px 8px; min-height: 0; background-color: alpha({red}, 0.12);
  border: 1px solid alpha({red}, 0.5);
}}
.{clearTags} label {{ font-size: 11px; color: {red}; }}
.{panel} {{ border: 1px solid {border}; border-radius: 12px; padding: 12px; }}
.{panelHeading} {{ font-size: 13px; font-weight: 600; }}
button.{textButton} {{
  background-color: transparent; border-color: transparent; color: {accent}; font-size: 12px;
  padding: 2px 8px; min-height: 0;
}}
button.{iconAction} {{
  background-color: transparent; border-color: transparent; border-radius: 18px; padding: 6px;
  min-height: 20px; min-width: 20px; -gtk-outline-radius: 18px;
}}
button.{iconAction} image {{ color: alpha({text}, 0.6); }}
button.{iconAction}.{highlighted} image {{ color: {green}; }}
button.{iconAction}.{favorite} image {{ color: {orange}; }}
button.{iconAction}:hover {{ background-color: alpha({text}, 0.08); }}
.{countLine} {{ font-size: 13px; color: {muted}; }}
.{lockedNote} {{ font-size: 12px; color: {muted}; }}
row.{tile} {{ padding: 8px 16px; border-radius: 12px; outline-offset: -2px; }}
row.{tile}:hover {{ background-color: alpha({text}, 0.05); }}
row.{tile}:focus {{ background-color: alpha({green}, 0.08); }}
.{tileIcon} {{
  min-width: 44px; min-height: 44px; border-radius: 12px; background-color: alpha({green}, 0.1);
  border: 1px solid alpha({green}, 0.3); color: {green};
}}
.{tileTitle} {{ font-size: 15px; font-weight: 700; }}
.{tileSubtitle} {{ font-size: 13px; color: alpha({text}, 0.6); }}
.{badge} {{
  font-size: 11px; font-weight: 500; color: alpha({accent}, 0.8); background-color: alpha({green}, 0.1);
  border: 1px solid alpha({green}, 0.2); border-radius: 6px; padding: 0 6px;
}}
.{tag} {{
  font-size: 10px; color: {muted}; background-color: alpha({muted}, 0.15); border-radius: 6px;
  padding: 0 6px;
}}
.{favorite} {{ color: {orange}; }}
.{totp} {{ color: alpha({green}, 0.7); }}
.{warning} {{ color: {orange}; }}
.{chevron} {{ color: alpha({text}, 0.4); }}
.{emptyIcon} {{ color: {muted}; }}
.{welcomeIcon} {{ color: alpha({green}, 0.7); }}
.{emptyHeading} {{ font-size: 20px; font-weight: 700; }}
.{emptyText} {{ font-size: 14px; color: {secondary}; }}
button.{floating} {{
  border-radius: 16px; padding: 12px 20px; background-color: {accent}; color: {onAccent};
  border-color: {accent}; box-shadow: 0 2px 6px alpha(#000000, 0.35); -gtk-outline-radius: 18px;
}}
button.{floating} image, button.{floating} label {{ color: {onAccent}; }}
.{sheet} {{ padding: 8px 8px 16px; }}
.{sortHeading} {{ font-size: 18px; font-weight: 600; margin: 4px 12px 8px; }}
button.{sortRow} {{ background-color: transparent; border-color: transparent; padding: 10px 12px; }}
button.{sortRow}.{current} label {{ color: {accent}; font-weight: 600; }}
button.{sortRow}.{current} image {{ color: {accent}; }}
.{menu} button {{ background-color: transparent; border-color: transparent; padding: 8px 12px; }}
.{menu} button.{destructive} label, .{menu} button.{destructive} image {{ color: {red}; }}
.{fieldBox} {{ border: 1px solid {border}; border-radius: 12px; padding: 6px 6px 6px 12px; }}
.{fieldValue} {{ font-size: 15px; }}
.{masked} {{ font-size: 15px; letter-spacing: 2px; }}
.{revealed} {{ font-size: 15px; font-family: monospace; letter-spacing: 0.5px; }}
.{noValue} {{ font-size: 15px; color: alpha({text}, 0.4); }}
.{sectionLabel} {{ font-size: 13px; font-weight: 600; color: {secondary}; }}
.{totpCard} {{ border: 1px solid {green}; border-radius: 12px; padding: 12px; }}
.{totpCode} {{ font-size: 28px; font-weight: 700; letter-spacing: 4px; color: {accent}; }}
.{totpCaption} {{ font-size: 12px; color: {secondary}; }}
.{headerTile} {{
  min-width: 56px; min-height: 56px; border-radius: 14px; background-color: alpha({green}, 0.1);
  border: 1px solid alpha({green}, 0.3); color: {green};
}}
.{detailTitle} {{ font-size: 22px; font-weight: 700; }}
.{greenChip} {{
  font-size: 12px; color: {accent}; background-color: alpha({green}, 0.12);
  border: 1px solid alpha({green}, 0.4); border-radius: 10px; padding: 2px 8px;
}}
.{greenChip} image {{ color: {accent}; }}
.{kindBadge} {{
  font-size: 10px; color: {muted}; border: 1px solid alpha({muted}, 0.5); border-radius: 6px;
  padding: 0 4px;
}}
.{linkValue} {{ color: {accent}; }}
.{metaText} {{ font-size: 12px; color: {muted}; }}
.{notesBox} {{ border: 1px solid {border}; border-radius: 12px; padding: 12px; font-size: 14px; }}
.{titleBox} {{
  font-family: monospace; font-weight: 700; border: 1px solid {border}; border-radius: 8px;
  padding: 8px 12px; background-color: alpha({text}, 0.05);
}}
)css",
      fmt::arg("fieldBox", style::kFieldBox), fmt::arg("fieldValue", style::kFieldValue),
      fmt::arg("masked", style::kMaskedText), fmt::arg("revealed", style::kRevealedText),
      fmt::arg("noValue", style::kNoValueText), fmt::arg("sectionLabel", style::kSectionLabel),
      fmt::arg("totpCard", style::kTotpCard), fmt::arg("totpCode", style::kTotpCode),
      fmt::arg("totpCaption", style::kTotpCaption), fmt::arg("headerTile", style::kHeaderTile),
      fmt::arg("detailTitle", style::kDetailTitle), fmt::arg("greenChip", style::kGreenChip),
      fmt::arg("kindBadge", style::kKindBadge), fmt::arg("linkValue", style::kLinkValue),
      fmt::arg("metaText", style::kMetaText), fmt::arg("notesBox", style::kNotesBox),
      fmt::arg("titleBox", style::kTitleBox), fmt::arg("title", style::kPageTitle),
      fmt::arg("chip", style::kChip), fmt::arg("check", style::kChipCheck),
      fmt::arg("category", style::kCategoryChip), fmt::arg("current", style::kCurrent),
      fmt::arg("smallTag", style::kSmallTagChip), fmt::arg("clearTags", style::kClearTagsChip),
      fmt::arg("panel", style::kTagPanel), fmt::arg("panelHeading", style::kTagPanelHeading),
      fmt::arg("textButton", style::kTextButton), fmt::arg("iconAction", style::kIconAction),
      fmt::arg("highlighted", style::kIconActionHighlighted),
      fmt::arg("countLine", style::kCountLine), fmt::arg("lockedNote", style::kLockedNote),
      fmt::arg("tile", style::kTile), fmt::arg("tileIcon", style::kTileIcon),
      fmt::arg("tileTitle", style::kTileTitle), fmt::arg("tileSubtitle", style::kTileSubtitle),
      fmt::arg("badge", style::kCategoryBadge), fmt::arg("tag", style::kTagChip),
      fmt::arg("favorite", style::kFavoriteMarker), fmt::arg("totp", style::kTotpMarker),
      fmt::arg("warning", style::kWarningMarker), fmt::arg("chevron", style::kChevron),
      fmt::arg("emptyIcon", style::kEmptyIcon), fmt::arg("welcomeIcon", style::kWelcomeIcon),
      fmt::arg("emptyHeading", style::kEmptyHeading), fmt::arg("emptyText", style::kEmptyText),
      fmt::arg("floating", style::kFloatingButton), fmt::arg("sheet", style::kSortSheet),
      fmt::arg("sortHeading", style::kSortHeading), fmt::arg("sortRow", style::kSortRow),
      fmt::arg("menu", style::kRowMenu), fmt::arg("destructive", style::kDestructive),
      fmt::arg("surface", p.surface), fmt::arg("border", p.border), fmt::arg("text", p.text),
      fmt::arg("accent", p.accent), fmt::arg("onAccent", p.onAccent),
      fmt::arg("secondary", p.secondaryText), fmt::arg("muted", mutedTextColor(brightness)),
      fmt::arg("green", kAccentGreen), fmt::arg("red", kErrorRed),
      fmt::arg("orange", kFavoriteOrange));
}

}  // namespace brimlode::vault_ui::views
