/*
 * Formats codes and their count for display, the tile's form building on the card's.
 */
#include "vault_ui/totp_code_text.h"

#include "vault_ui/totp.h"

namespace brimlode::vault_ui {

std::string splitCodeForCard(std::string_view code) {
  if (code.empty()) return kTotpPlaceholder;
  // An odd length puts the longer part second: "12345" becomes "12 345".
  size_t half = code.size() / 2;
  std::string split(code.substr(0, half));
  split += ' ';
  split += code.substr(half);
  return split;
}

std::string splitCodeForTile(std::string_view code) {
  // Also returns an empty code as it is, so the card's placeholder branch is not reached from
  // here.
  if (code.size() < 4) return std::string(code);
  return splitCodeForCard(code);
}

std::string totpCountText(int64_t count) {
  return std::to_string(count) + (count == 1 ? " Code" : " Codes");
}

}  // namespace brimlode::vault_ui
