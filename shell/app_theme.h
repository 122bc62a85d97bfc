#pragma once

#include <functional>
#include <string>

namespace brimlode::shell {

enum class Brightness { dark, light };

// The colours of one theme, as "#RRGGBB".
struct ThemePalette {
  std::string accent;    // primary colour, buttons, focused borders, selected controls
  std::string onAccent;  // text on accent-coloured buttons
  std::string pageBackground;
  std::string surface;  // cards, bars, dialogs, notification bars, filled inputs
  std::string border;   // borders and dividers
  std::string text;
  std::string secondaryText;      // secondary texts and hints
  std::string unselectedControl;  // switch thumbs, navigation labels and icons
  std::string error;
};

// One of the two themes: its palette and the style sheet that puts it on every widget.
struct AppTheme {
  Brightness brightness;
  ThemePalette palette;
  std::string css;
};

// Style rules a subsystem adds to both themes, made from each theme's brightness and palette.
using ThemeCssExtension =
    std::function<std::string(Brightness brightness, const ThemePalette& palette)>;
// The rules join every theme built from now on and the two that themeFor() gives. Start-up adds
// them before any screen is styled.
void addThemeCssExtension(ThemeCssExtension extension);

AppTheme buildDarkTheme();
AppTheme buildLightTheme();
const AppTheme& themeFor(Brightness brightness);

// The style sheet of a palette; the style classes it gives looks to are named below.
std::string themeCss(const ThemePalette& palette);

namespace style {
inline constexpr char kCard[] = "card";
inline constexpr char kSecondaryText[] = "secondary-text";
inline constexpr char kErrorText[] = "error-text";
inline constexpr char kErrorPlaceholder[] = "error-placeholder";
inline constexpr char kNavigationDestination[] = "navigation-destination";
inline constexpr char kDialogCard[] = "dialog-card";
inline constexpr char kNotificationBar[] = "notification-bar";
inline constexpr char kBottomSheet[] = "bottom-sheet";
inline constexpr char kDragHandle[] = "drag-handle";
inline constexpr char kScrim[] = "scrim";
inline constexpr char kSectionTitle[] = "section-title";
inline constexpr char kProgressText[] = "progress-text";
// Colours that carry a meaning: good (the accent), a warning (orange), bad (the error colour),
// and neutral (the secondary text colour); on a count badge they colour its background.
inline constexpr char kToneSuccess[] = "tone-success";
inline constexpr char kToneWarning[] = "tone-warning";
inline constexpr char kToneDanger[] = "tone-danger";
inline constexpr char kToneMuted[] = "tone-muted";
inline constexpr char kCountBadge[] = "count-badge";
// A borderless button whose content keeps the text colour (rows and card headers).
inline constexpr char kPlainButton[] = "plain-button";
// Cards bordered in half of the error or the warning colour, and an icon box tinted in its tone.
inline constexpr char kDangerCard[] = "danger-card";
inline constexpr char kWarningCard[] = "warning-card";
inline constexpr char kToneIconBox[] = "tone-icon-box";
// The orange of warnings in both themes.
inline constexpr char kWarningColour[] = "#FF9900";
inline constexpr char kAccentText[] = "accent-text";
inline constexpr char kWarningBanner[] = "warning-banner";
inline constexpr char kSuccessBox[] = "success-box";
inline constexpr char kPageTitle[] = "page-title";
inline constexpr char kMutedButton[] = "muted-button";
inline constexpr char kNavigationBadge[] = "navigation-badge";
inline constexpr char kNavigationRail[] = "navigation-rail";
inline constexpr char kNavigationBar[] = "navigation-bar";
inline constexpr char kRecoveryWordBox[] = "recovery-word-box";
inline constexpr char kRecoveryWordCell[] = "recovery-word-cell";
inline constexpr char kAccentBox[] = "accent-box";
inline constexpr char kWizardBadge[] = "wizard-badge";
// A row to pick one of several choices; the chosen one also has kSelected.
inline constexpr char kChoiceRow[] = "choice-row";
inline constexpr char kSelected[] = "selected";
inline constexpr char kErrorBanner[] = "error-banner";
inline constexpr char kThinProgress[] = "thin-progress";
}  // namespace style

}  // namespace brimlode::shell
