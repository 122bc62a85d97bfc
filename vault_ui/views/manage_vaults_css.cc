#include "vault_ui/views/manage_vaults_css.h"

#include <fmt/format.h>

#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui::views {

std::string manageVaultsCss(shell::Brightness, const shell::ThemePalette& p) {
  // The lock and the kind icon are faint while a vault is closed; an open or active vault takes
  // the theme's accent. The red error line keeps its colour in both themes.
  return fmt::format(
      R"css(
.{row} {{ padding: 6px 8px; }}
.{kind} {{ color: alpha({text}, 0.5); }}
.{active} .{kind}, .{active} .{name} {{ color: {accent}; }}
.{active} .{name} {{ font-weight: 700; }}
.{lock} {{ color: alpha({text}, 0.3); }}
.{lock}.{open} {{ color: {accent}; }}
.{error} {{ color: {red}; font-size: 12px; }}
.{firmOn} {{ color: {green}; }}
button.{greenButton} {{ background-color: {green}; color: #000000; border-color: {green}; }}
button.{deleteCategory} image {{ color: {paletteError}; }}
)css",
      fmt::arg("row", style::kManagedVaultRow), fmt::arg("kind", style::kVaultKindIcon),
      fmt::arg("active", style::kActiveVault), fmt::arg("name", style::kVaultName),
      fmt::arg("lock", style::kVaultLock), fmt::arg("open", style::kVaultLockOpen),
      fmt::arg("error", style::kVaultRowError), fmt::arg("firmOn", style::kFirmIconOn),
      fmt::arg("greenButton", style::kGreenButton),
      fmt::arg("deleteCategory", style::kDeleteCategory), fmt::arg("text", p.text),
      fmt::arg("accent", p.accent), fmt::arg("paletteError", p.error),
      fmt::arg("green", kAccentGreen), fmt::arg("red", kErrorRed));
}

}  // namespace brimlode::vault_ui::views
