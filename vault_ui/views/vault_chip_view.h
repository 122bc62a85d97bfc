#pragma once

#include <gtkmm/togglebutton.h>

#include <functional>

#include "vault_ui/vault_chip.h"

namespace brimlode::vault_ui::views {

// One vault of the home's strip: a check mark while its entries are shown, a firm or shared icon,
// the name and a lock while the vault is locked; the chip of a locked vault is insensitive. A
// toggle runs the action.
class VaultChip final : public Gtk::ToggleButton {
 public:
  VaultChip(const vault_ui::VaultChip& chip, std::function<void()> onToggle);
};

}  // namespace brimlode::vault_ui::views
