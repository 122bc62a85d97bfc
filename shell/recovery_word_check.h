#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/secret_bytes.h"

namespace brimlode::shell {

// The words of a recovery code's text: trimmed and split at every run of white space; views into
// the text.
std::vector<std::string_view> recoveryCodeWords(std::string_view code);

// A number below `bound`, uniformly, from the cryptographically secure generator.
size_t secureIndexBelow(size_t bound);

// The check that the user wrote the code down: three of its words, at positions drawn anew for
// every check, must be typed again.
class RecoveryWordCheck {
 public:
  using RandomBelow = std::function<size_t(size_t bound)>;

  explicit RecoveryWordCheck(platform::SecretBytes code,
                             const RandomBelow& randomBelow = secureIndexBelow);

  // Three positions from 0, ascending.
  const std::array<size_t, 3>& checkPositions() const { return positions_; }
  // "Wort Nr. " and the position from 1.
  static std::string fieldLabel(size_t position) {
    return "Wort Nr. " + std::to_string(position + 1);
  }

  // "Bestätigen": compares each typed word (in the order of the positions) with the code's word
  // there, both trimmed and lower-cased. True when all match; else errorText() names the first
  // position that differs.
  bool confirm(const std::array<platform::SecretBytes, 3>& typed);
  const std::optional<std::string>& errorText() const { return errorText_; }

 private:
  platform::SecretBytes code_;
  std::vector<std::string_view> words_;
  std::array<size_t, 3> positions_{};
  std::optional<std::string> errorText_;
};

}  // namespace brimlode::shell
