/*
 * Picks the lighter grey for the dark theme and the darker one otherwise.
 */
#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui {

std::string mutedTextColor(shell::Brightness brightness) {
  return brightness == shell::Brightness::dark ? "#8A8A8A" : "#767676";
}

}  // namespace brimlode::vault_ui
