/*
 * Builds the vault strip's chips from the service's registry and carries a tap on one back to the
 * service.
 */
#include "vault_ui/vault_chip.h"

namespace brimlode::vault_ui {

std::vector<VaultChip> vaultChips(const core::VaultService& service) {
  std::vector<VaultChip> chips;
  for (const core::VaultMeta& meta : service.registry()) {
    // The firm mark is asked first: a vault marked both firm and shared gets the firm kind.
    VaultChip::Kind kind = meta.isFirmVault ? VaultChip::Kind::firm
                           : meta.isShared  ? VaultChip::Kind::shared
                                            : VaultChip::Kind::personal;
    chips.push_back({meta.id, meta.name, kind, !service.isVaultUnlocked(meta.id),
                     service.isVaultShown(meta.id)});
  }
  return chips;
}

void toggleVaultChip(core::VaultService& service, const VaultChip& chip) {
  if (!chip.enabled()) return;
  // The new state comes from the chip, not from the service, so two taps on the same chip value
  // ask for the same state.
  service.setVaultShown(chip.vaultId, !chip.selected);
}

}  // namespace brimlode::vault_ui
