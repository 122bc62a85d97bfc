#include "vault_ui/masked_text.h"

namespace brimlode::vault_ui {

std::string bulletsFor(std::string_view text, size_t max) {
  size_t characters = 0;
  for (unsigned char c : text) {
    // Every byte but a UTF-8 continuation byte starts a character.
    if ((c & 0xC0) != 0x80) ++characters;
  }
  std::string bullets;
  for (size_t i = 0; i < characters && i < max; ++i) bullets += "•";
  return bullets;
}

}  // namespace brimlode::vault_ui
