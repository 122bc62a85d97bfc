#pragma once

#include "shell/navigator.h"
#include "vault_ui/icon_chooser.h"

namespace brimlode::vault_ui::views {

// "Symbol wählen" as a dialog on the window's navigator: the icon URL alone, filled with the
// entry's current one. "Speichern" closes with the trimmed text (a blank text keeps the dialog
// open), "Entfernen" (only while the entry has an icon URL) with a choice without URL,
// "Abbrechen" and dismissing with nothing.
class NavigatorIconChooser final : public IconChooser {
 public:
  explicit NavigatorIconChooser(shell::Navigator* navigator) : navigator_(navigator) {}
  platform::Task<std::optional<IconChoice>> chooseIcon(
      std::optional<std::string> initialUrl) override;

 private:
  shell::Navigator* navigator_;
};

}  // namespace brimlode::vault_ui::views
