/*
 * Builds the style sheets of the dark and light themes. A palette goes through themeCss(), which
 * fills one long template, and themeOf() then appends the text of each registered extension. The
 * finished pair is made on first use and kept in a function-local static, from which themeFor()
 * hands out references. Adding an extension rebuilds that pair in place, so the references stay
 * valid while their contents change. The list and the pair are shared without a lock, so
 * registering and reading must not overlap between threads.
 */
#include "shell/app_theme.h"

#include <fmt/format.h>

#include <vector>

#include "shell/snack_bar_host.h"

namespace brimlode::shell {

namespace {

// Function-local, so the list exists whenever it is first asked for, even from another static's
// initializer. Its order matters: between CSS rules of equal specificity the later one wins, so an
// extension can override the base sheet and the extensions registered before it.
std::vector<ThemeCssExtension>& cssExtensions() {
  static std::vector<ThemeCssExtension> extensions;
  return extensions;
}

// The palette is moved into the theme only in the return statement, after themeCss() and the
// extensions have read it. Moving it earlier would hand them strings with unspecified contents.
AppTheme themeOf(Brightness brightness, ThemePalette palette) {
  std::string css = themeCss(palette);
  // No separator is inserted, so an extension must return whole rules that other text can follow
  // directly. It must not register another extension from here, because push_back() could
  // reallocate the vector under this loop.
  for (const ThemeCssExtension& extension : cssExtensions()) css += extension(brightness, palette);
  return AppTheme{brightness, std::move(palette), std::move(css)};
}

// The member initializers make each BuiltThemes{} a complete new pair from the extensions
// registered at that moment. Members initialize in declaration order, so the extensions run for
// dark first, then for light.
struct BuiltThemes {
  AppTheme dark = buildDarkTheme();
  AppTheme light = buildLightTheme();
};

BuiltThemes& builtThemes() {
  // Built by the first caller. An extension must not call themeFor(), since that would enter this
  // initializer again while it is still running.
  static BuiltThemes themes;
  return themes;
}

}  // namespace

// An extension should give the same text for the same input, as it runs more than once. If no
// theme was built before, the new pair and the initial pair inside builtThemes() are both made
// here, which is four calls: two pairs of two themes. Once the pair exists, an addition costs two
// calls for each extension.
void addThemeCssExtension(ThemeCssExtension extension) {
  // Must come before the rebuild, which reads the list.
  cssExtensions().push_back(std::move(extension));
  // The themes handed out so far stay the same objects, now with the new rules.
  builtThemes() = BuiltThemes{};
}

// Makes a separate theme on each call, with the extensions registered by then; later additions do
// not reach it. themeFor() gives the shared one.
AppTheme buildDarkTheme() {
  // The fields must keep the order of ThemePalette's members, and one left out would become an
  // empty string, which leaves CSS declarations without a value. The bright accent carries
  // near-black text: a suggested-action button gets background #00DD44 and text #0A0A0A. Surfaces
  // are lighter than the page, #1A1A1A on #0A0A0A.
  return themeOf(Brightness::dark, {.accent = "#00DD44",
                                    .onAccent = "#0A0A0A",
                                    .pageBackground = "#0A0A0A",
                                    .surface = "#1A1A1A",
                                    .border = "#2A2A2A",
                                    .text = "#EEEEEE",
                                    .secondaryText = "#999999",
                                    .unselectedControl = "#8A8A8A",
                                    .error = "#FF4444"});
}

AppTheme buildLightTheme() {
  // Here the accent is darker and carries white text. Cards are #FFFFFF on a #F5F5F5 page, so the
  // #E0E0E0 border does much of the separating. The error colour is the same as in the dark theme.
  return themeOf(Brightness::light, {.accent = "#00AA33",
                                     .onAccent = "#FFFFFF",
                                     .pageBackground = "#F5F5F5",
                                     .surface = "#FFFFFF",
                                     .border = "#E0E0E0",
                                     .text = "#1A1A1A",
                                     .secondaryText = "#666666",
                                     .unselectedControl = "#767676",
                                     .error = "#FF4444"});
}

// Keep the reference rather than a pointer into its css string: a later addThemeCssExtension()
// assigns new text to the same object, which can invalidate such a pointer.
const AppTheme& themeFor(Brightness brightness) {
  BuiltThemes& themes = builtThemes();
  return brightness == Brightness::dark ? themes.dark : themes.light;
}

namespace {

// The bars with a kind of their own: white icon, text and action on the kind's colour.
std::string snackKindCss() {
  std::string rules;
  for (core::SnackType type : core::enumMembers<core::SnackType>()) {
    std::optional<SnackLook> look = snackLook(type);
    // A type without a look gets no rule and keeps the plain bar's surface, text and border.
    if (!look) continue;
    // Each selector joins the bar's class with the kind's class, so it outranks the single-class
    // bar rules wherever it stands in the sheet. The border turns transparent instead of being
    // removed, which keeps its 1px and so the bar's size. The button's outline, in the accent
    // colour elsewhere, becomes white along with its text. Doubled braces are fmt's escape for a
    // literal one.
    rules += fmt::format(
        ".{bar}.{kind} {{ background-color: {colour}; border-color: transparent; }}\n"
        ".{bar}.{kind} label, .{bar}.{kind} image {{ color: #FFFFFF; }}\n"
        ".{bar}.{kind} button {{ color: #FFFFFF; font-weight: 700; outline-color: #FFFFFF; }}\n",
        fmt::arg("bar", style::kNotificationBar), fmt::arg("kind", look->styleClass),
        fmt::arg("colour", look->colour));
  }
  // Either empty or ending in a newline. themeCss() relies on that, because its scrim rule follows
  // these rules on the same template line. The text goes in there as an argument, which fmt does
  // not scan again, so its single braces survive.
  return rules;
}

}  // namespace

// Each placeholder needs an fmt::arg of the same name, and literal CSS braces are doubled. Rule
// order matters for equal specificity: the count-badge rule must stay behind the tone rules,
// because a danger badge gets its text colour from both, and only the later one makes it white
// instead of the error colour on an error background. A selected choice row trades padding for
// border so that its content does not shift: 12px + 1px becomes 11px + 2px vertically, and 16px +
// 1px becomes 15px + 2px horizontally.
std::string themeCss(const ThemePalette& p) {
  // Laid over the toolkit's own theme: every rule that the default theme draws with images or
  // shadows clears them, so that only the palette shows.
  return fmt::format(
      R"css(
* {{ font-family: "Roboto"; }}
window, window.background, .page {{ background-color: {bg}; color: {text}; }}
label {{ color: inherit; }}
separator {{ background-color: {border}; }}
.{secondaryClass} {{ color: {secondary}; }}
.{errorClass} {{ color: {error}; }}
.{cardClass} {{
  background-color: {surface}; border: 1px solid {border}; border-radius: 12px; padding: 16px;
}}
entry {{
  background-color: {surface}; background-image: none; color: {text};
  border: 1px solid {border}; border-radius: 12px; box-shadow: none;
  min-height: 40px; padding-left: 12px; padding-right: 12px;
  caret-color: {accent}; transition: none;
}}
entry:focus {{ border-color: {accent}; box-shadow: inset 0 0 0 1px {accent}; }}
entry image {{ color: {secondary}; }}
entry placeholder, entry .dim-label {{ color: {secondary}; }}
entry selection, label selection {{ background-color: {accent}; color: {onAccent}; }}
button {{
  background-color: {surface}; background-image: none; color: {text};
  border: 1px solid {border}; border-radius: 12px; box-shadow: none; text-shadow: none;
  -gtk-icon-shadow: none; min-height: 24px; padding: 8px 16px;
  outline-color: {accent}; outline-style: solid; outline-width: 2px; outline-offset: 2px;
  -gtk-outline-radius: 14px;
}}
button:hover {{ border-color: {accent}; }}
button:disabled {{ opacity: 0.5; }}
button.suggested-action {{ background-color: {accent}; color: {onAccent}; border-color: {accent}; }}
button.destructive-action {{ background-color: {error}; color: #FFFFFF; border-color: {error}; }}
button.flat {{ background-color: transparent; border-color: transparent; color: {accent}; }}
button.flat:focus {{ border-color: {accent}; }}
switch {{
  background-color: {border}; background-image: none; border: none; border-radius: 14px;
  box-shadow: none; color: transparent; font-size: 0;
  outline-color: {accent}; outline-style: solid; outline-width: 2px; outline-offset: 2px;
}}
switch slider {{
  background-color: {unselected}; background-image: none; border: none; border-radius: 12px;
  box-shadow: none; min-width: 24px; min-height: 24px;
}}
switch:checked {{ background-color: alpha({accent}, 0.3); }}
switch:checked slider {{ background-color: {accent}; }}
.{navClass} {{ color: {unselected}; font-size: 12pt; background-color: transparent; border: none; }}
.{navClass} image {{ color: {unselected}; }}
.{navClass}:checked, .{navClass}:checked label {{ color: {accent}; font-weight: 600; }}
.{navClass}:checked image {{ color: {accent}; }}
.{dialogClass} {{
  background-color: {surface}; color: {text}; border: 1px solid {border}; border-radius: 16px;
  padding: 24px;
}}
.{barClass} {{
  background-color: {surface}; color: {text}; border: 1px solid {border}; border-radius: 8px;
  padding: 6px 8px 6px 16px; min-height: 36px;
}}
.{barClass} button {{ background-color: transparent; border-color: transparent; color: {accent}; }}
{kindRules}.{scrimClass} {{ background-color: alpha(#000000, 0.54); }}
.{sheetClass} {{
  background-color: {surface}; color: {text}; border-radius: 16px 16px 0 0; padding: 8px 24px 24px;
}}
.{handleClass} {{
  background-color: {unselected}; border-radius: 2px; min-width: 32px; min-height: 4px;
  margin-top: 4px; margin-bottom: 16px;
}}
.{sectionClass} {{ color: {accent}; }}
.{placeholderClass} {{ background-color: {bg}; color: {text}; }}
.{progressClass} {{ font-size: 14pt; opacity: 0.6; }}
list, list row {{ background-color: transparent; color: {text}; }}
button.{plainButton} {{ color: {text}; }}
levelbar trough {{ background-image: none; background-color: transparent; border: none; padding: 0; }}
levelbar block {{
  min-height: 4px; border: none; border-radius: 2px; background-image: none; box-shadow: none;
}}
levelbar block.filled {{ background-color: {accent}; }}
levelbar block.empty {{ background-color: {border}; }}
progressbar trough {{ background-image: none; background-color: {border}; border: none; }}
progressbar progress {{ background-image: none; background-color: {accent}; border: none; }}
.{success} {{ color: {accent}; }}
.{warning} {{ color: {warningColour}; }}
.{danger} {{ color: {error}; }}
.{muted} {{ color: {secondary}; }}
.{badge} {{ border-radius: 10px; padding: 1px 8px; font-weight: 700; color: #FFFFFF; }}
.{badge}.{success} {{ background-color: {accent}; color: {onAccent}; }}
.{badge}.{warning} {{ background-color: {warningColour}; color: #0A0A0A; }}
.{badge}.{danger} {{ background-color: {error}; }}
.{badge}.{muted} {{ background-color: {border}; color: {text}; }}
.{card}.{dangerCard} {{ border-color: alpha({error}, 0.5); }}
.{card}.{warningCard} {{ border-color: alpha({warningColour}, 0.5); }}
.{toneIconBox} {{ border-radius: 8px; min-width: 40px; min-height: 40px; }}
.{toneIconBox}.{danger} {{ background-color: alpha({error}, 0.15); }}
.{toneIconBox}.{warning} {{ background-color: alpha({warningColour}, 0.1); }}
.{toneIconBox}.{success} {{ background-color: alpha({accent}, 0.1); }}
@define-color strength_track {border};
.{accentClass} {{ color: {accent}; }}
.{warningClass} {{
  background-color: alpha(#FF9900, 0.15); border: 1px solid #FF9900; border-radius: 12px;
  padding: 12px; color: {text};
}}
.{warningClass} image {{ color: #FF9900; }}
.{successClass} {{
  background-color: alpha(#44CC44, 0.15); border: 1px solid #44CC44; border-radius: 12px;
  padding: 12px; color: {text};
}}
.{pageTitleClass} {{ font-size: 16pt; font-weight: 600; }}
.{mutedClass} {{ font-size: 12pt; opacity: 0.5; }}
.{badgeClass} {{
  background-color: {error}; color: #FFFFFF; border-radius: 8px; font-size: 9pt;
  font-weight: 600; padding: 0 5px; min-width: 8px;
}}
.{railClass} {{ background-color: {bg}; padding: 8px 4px; }}
.{railClass} .{navClass} {{ padding: 8px 12px; }}
.{wordBoxClass}, .{accentBoxClass} {{
  background-color: alpha({accent}, 0.08); border: 1px solid alpha({accent}, 0.5);
  border-radius: 12px; padding: 12px; color: {text};
}}
.{accentBoxClass} image {{ color: {accent}; }}
.{wordCellClass} {{ background-color: {surface}; border-radius: 8px; padding: 0 8px; }}
.{badgeRingClass} {{
  border: 2px solid {accent}; border-radius: 50%; background-color: alpha({accent}, 0.1);
  min-width: 80px; min-height: 80px;
}}
.{badgeRingClass} image {{ color: {accent}; }}
.{navBarClass} {{ background-color: {surface}; border-top: 1px solid {border}; padding: 4px 0; }}
notebook, notebook header, notebook stack {{ background-color: transparent; border: none; }}
notebook tab {{ color: {secondary}; padding: 8px 16px; border: none; }}
notebook tab:checked {{ color: {accent}; box-shadow: inset 0 -2px {accent}; }}
notebook tab:focus {{ outline-color: {accent}; }}
textview, textview text {{ background-color: {surface}; color: {text}; caret-color: {accent}; }}
.text-field {{
  background-color: {surface}; border: 1px solid {border}; border-radius: 12px; padding: 8px 12px;
}}
.text-field.focused {{ border-color: {accent}; box-shadow: inset 0 0 0 1px {accent}; }}
button.{choiceClass} {{ padding: 12px 16px; border-radius: 12px; }}
button.{choiceClass}.{selectedClass} {{ border: 2px solid {accent}; padding: 11px 15px; }}
button.{choiceClass} image.{selectedClass} {{ color: {accent}; }}
.{errorBannerClass} {{
  background-color: alpha({error}, 0.15); border: 1px solid {error}; border-radius: 12px;
  padding: 12px;
}}
progressbar.{thinClass} trough, progressbar.{thinClass} progress {{
  min-height: 3px; border: none; border-radius: 0; background-image: none; box-shadow: none;
}}
progressbar.{thinClass} trough {{ background-color: transparent; }}
progressbar.{thinClass} progress {{ background-color: {accent}; }}
)css",
      fmt::arg("bg", p.pageBackground), fmt::arg("text", p.text), fmt::arg("border", p.border),
      fmt::arg("secondary", p.secondaryText), fmt::arg("surface", p.surface),
      fmt::arg("accent", p.accent), fmt::arg("onAccent", p.onAccent), fmt::arg("error", p.error),
      fmt::arg("unselected", p.unselectedControl),
      fmt::arg("secondaryClass", style::kSecondaryText), fmt::arg("errorClass", style::kErrorText),
      fmt::arg("cardClass", style::kCard), fmt::arg("navClass", style::kNavigationDestination),
      fmt::arg("dialogClass", style::kDialogCard), fmt::arg("barClass", style::kNotificationBar),
      fmt::arg("placeholderClass", style::kErrorPlaceholder), fmt::arg("scrimClass", style::kScrim),
      fmt::arg("sheetClass", style::kBottomSheet), fmt::arg("handleClass", style::kDragHandle),
      fmt::arg("sectionClass", style::kSectionTitle),
      fmt::arg("progressClass", style::kProgressText), fmt::arg("kindRules", snackKindCss()),
      fmt::arg("success", style::kToneSuccess), fmt::arg("warning", style::kToneWarning),
      fmt::arg("danger", style::kToneDanger), fmt::arg("muted", style::kToneMuted),
      fmt::arg("badge", style::kCountBadge), fmt::arg("warningColour", style::kWarningColour),
      fmt::arg("plainButton", style::kPlainButton), fmt::arg("card", style::kCard),
      fmt::arg("dangerCard", style::kDangerCard), fmt::arg("warningCard", style::kWarningCard),
      fmt::arg("toneIconBox", style::kToneIconBox), fmt::arg("accentClass", style::kAccentText),
      fmt::arg("warningClass", style::kWarningBanner), fmt::arg("successClass", style::kSuccessBox),
      fmt::arg("pageTitleClass", style::kPageTitle), fmt::arg("mutedClass", style::kMutedButton),
      fmt::arg("badgeClass", style::kNavigationBadge),
      fmt::arg("railClass", style::kNavigationRail), fmt::arg("navBarClass", style::kNavigationBar),
      fmt::arg("wordBoxClass", style::kRecoveryWordBox),
      fmt::arg("wordCellClass", style::kRecoveryWordCell),
      fmt::arg("accentBoxClass", style::kAccentBox),
      fmt::arg("badgeRingClass", style::kWizardBadge), fmt::arg("choiceClass", style::kChoiceRow),
      fmt::arg("selectedClass", style::kSelected),
      fmt::arg("errorBannerClass", style::kErrorBanner),
      fmt::arg("thinClass", style::kThinProgress));
}

}  // namespace brimlode::shell
