/*
 * Holds the style class names shared by the widgets and the stylesheet, and declares the function
 * that turns them into rules for a palette. A widget adds one of the constants to its style
 * context, and otpGeneratorCss puts the same constant into its selectors.
 */
#pragma once

#include <string>

#include "shell/app_theme.h"

namespace brimlode::vault_ui::views {

namespace style {
// The names carry no leading dot, since add_class takes the bare name; the stylesheet template
// writes the dot itself.
inline constexpr char kCodeTile[] = "totp-code-tile";
inline constexpr char kCodeTileIcon[] = "totp-code-tile-icon";
inline constexpr char kCodeTileTitle[] = "totp-code-tile-title";
inline constexpr char kCodeTileCode[] = "totp-code-tile-code";
inline constexpr char kCodeTileUser[] = "totp-code-tile-user";
inline constexpr char kCountText[] = "page-count-text";
inline constexpr char kGeneratorCard[] = "generator-card";
inline constexpr char kGeneratedPassword[] = "generated-password";
inline constexpr char kLengthBadge[] = "length-badge";
inline constexpr char kGeneratorSection[] = "generator-section";
inline constexpr char kScaleEnd[] = "scale-end";
inline constexpr char kLengthScale[] = "length-scale";
inline constexpr char kHistoryRow[] = "history-row";
inline constexpr char kHistoryPassword[] = "history-password";
inline constexpr char kHistoryMeta[] = "history-meta";
}  // namespace style

// The rules of the one-time-code page and the generator page for one theme.
std::string otpGeneratorCss(shell::Brightness brightness, const shell::ThemePalette& palette);

}  // namespace brimlode::vault_ui::views
