#pragma once

#include "shell/navigator.h"
#include "vault_ui/delete_confirmation.h"

namespace brimlode::vault_ui::views {

// The confirmation of a deletion by its title, as a dialog on the window's navigator: "Eintrag
// löschen?", the two paragraphs, the title in a monospace bold box, the input "Titel
// eingeben..." with the focus, "Abbrechen" and "Löschen" on the error colour, faded and
// insensitive until the typed text matches (Enter too).
class NavigatorDeleteConfirmation final : public DeleteConfirmation {
 public:
  explicit NavigatorDeleteConfirmation(shell::Navigator* navigator) : navigator_(navigator) {}
  platform::Task<std::optional<bool>> confirmDeleteByTitle(std::string title) override;

 private:
  shell::Navigator* navigator_;
};

}  // namespace brimlode::vault_ui::views
