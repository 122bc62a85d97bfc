/*
 * Picks three random words of a recovery code and compares them with what the user types. The
 * constructor splits the code and draws the positions once; confirm() can then be called
 * repeatedly against the same positions. The words are views into the code's text, which the
 * object therefore keeps.
 */
#include "shell/recovery_word_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "core/crypto/vault_crypto.h"

namespace brimlode::shell {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only A to Z are folded; other bytes must match exactly.
bool sameWord(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::vector<std::string_view> recoveryCodeWords(std::string_view code) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < code.size()) {
    while (at < code.size() && isBlank(code[at])) ++at;
    size_t end = at;
    while (end < code.size() && !isBlank(code[end])) ++end;
    // White space at the end leaves an empty stretch, which is dropped: " ab  c " gives "ab" and
    // "c".
    if (end > at) words.push_back(code.substr(at, end - at));
    at = end;
  }
  return words;
}

size_t secureIndexBelow(size_t bound) {
  if (bound == 0) throw std::invalid_argument("secureIndexBelow: empty range");
  // Rejection sampling: values from the incomplete last block would favour the small numbers.
  const uint64_t limit =
      std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % bound;
  // The limit is a multiple of `bound`. On a scale of 0 to 255 with bound 10 it would be 250, and
  // 250 to 255 would be drawn again. Each block of random bytes is used up in eight-byte pieces
  // before a new one is fetched.
  for (;;) {
    platform::SecretBytes random = core::secureRandomBytes32();
    for (size_t offset = 0; offset + sizeof(uint64_t) <= random.size();
         offset += sizeof(uint64_t)) {
      uint64_t value = 0;
      std::memcpy(&value, random.view().data() + offset, sizeof value);
      if (value < limit) return static_cast<size_t>(value % bound);
    }
  }
}

// words_ points into code_, so code_ must stay declared before it to be initialised first.
RecoveryWordCheck::RecoveryWordCheck(platform::SecretBytes code, const RandomBelow& randomBelow)
    : code_(std::move(code)), words_(recoveryCodeWords(code_.textView())) {
  if (words_.size() < positions_.size()) throw std::invalid_argument("recovery code too short");
  // Fisher-Yates over all positions; the first three, in ascending order, are checked.
  std::vector<size_t> order(words_.size());
  std::iota(order.begin(), order.end(), 0);
  // randomBelow must answer within 0 to i, or the swap leaves the vector. With 24 words i runs
  // from 23 down to 1.
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[randomBelow(i + 1)]);
  std::copy_n(order.begin(), positions_.size(), positions_.begin());
  std::sort(positions_.begin(), positions_.end());
}

bool RecoveryWordCheck::confirm(const std::array<platform::SecretBytes, 3>& typed) {
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (!sameWord(words_[positions_[i]], typed[i].textView())) {
      // Positions count from 0 and the message from 1: position 4 is reported as "Wort 5". Later
      // words are not compared.
      errorText_ = "Wort " + std::to_string(positions_[i] + 1) + " stimmt nicht.";
      return false;
    }
  }
  errorText_.reset();
  return true;
}

}  // namespace brimlode::shell
