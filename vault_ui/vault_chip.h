#pragma once

#include <string>
#include <vector>

#include "core/service/vault_service.h"

namespace brimlode::vault_ui {

// One vault of the home's vault strip.
struct VaultChip {
  enum class Kind { personal, shared, firm };

  std::string vaultId;
  std::string name;
  Kind kind = Kind::personal;
  bool locked = false;  // shows the lock; a locked vault's chip cannot be toggled
  bool selected = false;

  bool enabled() const { return !locked; }
  bool operator==(const VaultChip&) const = default;
};

// One chip per registry vault, in registry order.
std::vector<VaultChip> vaultChips(const core::VaultService& service);
// A tap on a chip: shows or hides the vault's entries; a locked vault's chip does nothing.
void toggleVaultChip(core::VaultService& service, const VaultChip& chip);

}  // namespace brimlode::vault_ui
