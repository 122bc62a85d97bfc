/*
 * Fills one CSS template with the class names from the style namespace and the colours of a
 * palette, and returns the finished text. Because the names go in as arguments, a selector here
 * and a widget that adds the same constant cannot drift apart when a name changes. Nothing is kept
 * between calls, so another palette simply gives another string.
 */
#include "vault_ui/views/otp_generator_css.h"

#include <fmt/format.h>

#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui::views {

// The brightness is left unnamed because the rules do not branch on it: light and dark differ only
// through the palette. The green comes from kAccentGreen and is the same for both.
std::string otpGeneratorCss(shell::Brightness, const shell::ThemePalette& p) {
  // Doubled braces come out as single CSS braces, while single ones are placeholders:
  // "button.{tile} {{" becomes "button.totp-code-tile {". A new rule must double its own braces,
  // and each new placeholder needs an fmt::arg of the same name below, or formatting fails.
  return fmt::format(
      R"css(
button.{tile} {{
  padding: 12px 16px; border-radius: 12px; border: 1px solid {border};
  background-image: none; background-color: {surface}; box-shadow: none;
}}
button.{tile}:hover {{ background-color: alpha({green}, 0.06); }}
button.{tile}:focus {{ border-color: {green}; }}
.{tileIcon} {{
  min-width: 44px; min-height: 44px; border-radius: 10px; color: {green};
  background-color: alpha({green}, 0.12);
}}
button.{tile} label.{tileTitle} {{ font-size: 14px; font-weight: 600; color: {text}; }}
button.{tile} label.{tileCode} {{
  font-size: 24px; font-weight: 700; letter-spacing: 3px; color: {accent};
}}
button.{tile} label.{tileUser} {{ font-size: 12px; color: {secondary}; }}
.{count} {{ font-size: 14px; color: {secondary}; }}
.{card} {{ border: 1px solid {border}; border-radius: 12px; padding: 16px; background-color: {surface}; }}
.{password} {{
  font-family: monospace; font-size: 20px; font-weight: 600; letter-spacing: 1px; color: {accent};
}}
.{badge} {{
  border-radius: 10px; padding: 2px 10px; font-weight: 700; color: {accent};
  background-color: alpha({green}, 0.15);
}}
.{section} {{ font-size: 15px; font-weight: 600; }}
scale.{lengthScale} highlight {{ background-color: {green}; border-color: {green}; }}
.{scaleEnd} {{ font-size: 12px; color: {secondary}; }}
.{row} {{ border: 1px solid {border}; border-radius: 10px; padding: 8px 12px; }}
.{rowPassword} {{ font-family: monospace; font-size: 14px; font-weight: 600; }}
.{rowMeta} {{ font-size: 12px; color: {secondary}; }}
)css",
      fmt::arg("tile", style::kCodeTile), fmt::arg("tileIcon", style::kCodeTileIcon),
      fmt::arg("tileTitle", style::kCodeTileTitle), fmt::arg("tileCode", style::kCodeTileCode),
      fmt::arg("tileUser", style::kCodeTileUser), fmt::arg("count", style::kCountText),
      fmt::arg("card", style::kGeneratorCard), fmt::arg("password", style::kGeneratedPassword),
      fmt::arg("badge", style::kLengthBadge), fmt::arg("section", style::kGeneratorSection),
      fmt::arg("scaleEnd", style::kScaleEnd), fmt::arg("lengthScale", style::kLengthScale),
      fmt::arg("row", style::kHistoryRow), fmt::arg("rowPassword", style::kHistoryPassword),
      fmt::arg("rowMeta", style::kHistoryMeta), fmt::arg("green", kAccentGreen),
      fmt::arg("accent", p.accent), fmt::arg("border", p.border), fmt::arg("surface", p.surface),
      fmt::arg("text", p.text), fmt::arg("secondary", p.secondaryText));
}

}  // namespace brimlode::vault_ui::views
