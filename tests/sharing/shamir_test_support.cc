/*
 * Interpolates shares back to their secret and lists index subsets for the tests, using the same
 * Gf256 tables as the tests of the field.
 */
#include "tests/sharing/shamir_test_support.h"

#include <stdexcept>

#include "sharing/gf256.h"

namespace brimlode::testing {

namespace {

// Subtracts logarithms; the added 255 keeps the exponent from going below zero and changes
// nothing, as 3 to the power 255 is 1. For 1 / 3 that is exp(0 + 255 - 1) = exp(254).
uint8_t divide(uint8_t a, uint8_t b) {
  if (b == 0) throw std::invalid_argument("division by zero");
  if (a == 0) return 0;
  return sharing::Gf256::exp(static_cast<size_t>(sharing::Gf256::log(a)) + 255 -
                             sharing::Gf256::log(b));
}

}  // namespace

std::vector<uint8_t> combineShares(const std::vector<const sharing::ShamirShare*>& shares) {
  // The list must not be empty, and the first share sets the length for all of them.
  const size_t length = shares.front()->size() - 1;
  std::vector<uint8_t> secret(length, 0);
  for (size_t i = 0; i < shares.size(); ++i) {
    // The Lagrange basis polynomial of share i at 0: the product of x_j / (x_j - x_i), where
    // subtraction is XOR.
    uint8_t basis = 1;
    const uint8_t xi = shares[i]->data()[0];
    for (size_t j = 0; j < shares.size(); ++j) {
      if (j == i) continue;
      const uint8_t xj = shares[j]->data()[0];
      // Two shares with the same x make the divisor zero, and divide throws. For x = 1 and x = 2
      // the factors are 2 / 3 and 1 / 3.
      basis = sharing::Gf256::multiply(basis, divide(xj, xj ^ xi));
    }
    for (size_t k = 0; k < length; ++k) {
      secret[k] ^= sharing::Gf256::multiply(basis, shares[i]->data()[k + 1]);
    }
  }
  return secret;
}

std::vector<std::vector<size_t>> subsetsOf(size_t count, size_t size) {
  std::vector<std::vector<size_t>> all;
  std::vector<size_t> current;
  auto extend = [&](auto& self, size_t next) -> void {
    // Size 0 is met at once and gives one empty subset; a size above count is never met and gives
    // none.
    if (current.size() == size) {
      all.push_back(current);
      return;
    }
    for (size_t i = next; i < count; ++i) {
      current.push_back(i);
      self(self, i + 1);
      current.pop_back();
    }
  };
  extend(extend, 0);
  return all;
}

}  // namespace brimlode::testing
