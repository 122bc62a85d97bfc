#pragma once

#include <string>

#include "shell/app_theme.h"

namespace brimlode::vault_ui {

// Colours with a meaning on the vault screens, the same in both themes.
inline constexpr char kAccentGreen[] = "#00DD44";     // codes, selection, success, links
inline constexpr char kErrorRed[] = "#FF4444";        // errors, destructive actions
inline constexpr char kFavoriteOrange[] = "#FF9900";  // favourites, warnings

// The grey of meta rows and badges under the theme in force.
std::string mutedTextColor(shell::Brightness brightness);

}  // namespace brimlode::vault_ui
