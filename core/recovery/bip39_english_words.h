#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brimlode::core {

inline constexpr std::size_t kBip39WordCount = 2048;

// The BIP39 English word list in its standard order (index 0 is "abandon"), built into the
// program from assets/bip39_english.txt so that a recovery code never depends on a data file.
const std::array<std::string_view, kBip39WordCount>& bip39EnglishWords();

}  // namespace brimlode::core
