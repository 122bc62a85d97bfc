#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimlode::vault_ui {

// The detail card's form of a code: the placeholder while no code was made yet, else one blank
// after its first length/2 characters (the placeholder reads "--- ---", 8 digits "1234 5678").
std::string splitCodeForCard(std::string_view code);
// The overview tile's form: split as on the card, but only from 4 characters on.
std::string splitCodeForTile(std::string_view code);
// "1 Code", else the number and " Codes" (also for 0).
std::string totpCountText(int64_t count);

}  // namespace brimlode::vault_ui
