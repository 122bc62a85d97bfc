/*
 * Splits a secret byte by byte with Shamir's scheme over GF(256). The constructor of the
 * polynomials checks the arguments and lays out all coefficients, and shareAt() evaluates every
 * polynomial at one x. Shares of the same object therefore belong together, while a new object
 * draws new coefficients and its shares do not mix with earlier ones.
 */
#include "sharing/shamir_split.h"

#include <openssl/rand.h>

#include <limits>
#include <string>

#include "core/crypto/openssl_error.h"
#include "platform/argument_error.h"
#include "sharing/gf256.h"

namespace brimlode::sharing {

using platform::ArgumentError;
using platform::SecretBytes;

void randomShamirCoefficients(std::span<uint8_t> coefficients) {
  if (coefficients.empty()) return;
  if (coefficients.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    throw ArgumentError("Too many coefficients");
  }
  core::checkOpenSsl(RAND_bytes(coefficients.data(), static_cast<int>(coefficients.size())),
                     "RAND_bytes");
}

namespace {

// N is checked first, so M <= N also holds M to 255.
void checkSplit(const SecretBytes& secret, int64_t m, int64_t n) {
  if (secret.empty()) throw ArgumentError("Secret must not be empty.");
  if (n < 1 || n > 255) throw ArgumentError("N must be 1..255, got " + std::to_string(n));
  if (m < 1 || m > n) {
    throw ArgumentError("M must satisfy 1 <= M <= N (got M=" + std::to_string(m) +
                        ", N=" + std::to_string(n) + ")");
  }
}

}  // namespace

// The comma expression runs the check before M is cast and before any buffer is sized. This relies
// on degreePlusOne_ being declared ahead of coefficients_.
ShamirPolynomials::ShamirPolynomials(const SecretBytes& secret, int64_t m, int64_t n,
                                     const ShamirCoefficientSource& source)
    : degreePlusOne_((checkSplit(secret, m, n), static_cast<size_t>(m))),
      coefficients_(secret.size() * degreePlusOne_) {
  // With a secret of 32 bytes and M = 3, 64 bytes are drawn and 96 stored. With M = 1 nothing is
  // drawn, and each share carries the secret itself.
  const size_t drawn = degreePlusOne_ - 1;
  SecretBytes random(secret.size() * drawn);
  source(random.mutableView());
  for (size_t i = 0; i < secret.size(); ++i) {
    uint8_t* own = coefficients_.data() + i * degreePlusOne_;
    own[0] = secret.data()[i];
    for (size_t j = 0; j < drawn; ++j) own[j + 1] = random.data()[i * drawn + j];
  }
}

ShamirShare ShamirPolynomials::shareAt(int64_t x) const {
  // At x = 0 each polynomial has the secret byte as its value, so 0 must never become a share.
  if (x < 1 || x > 255) {
    throw ArgumentError("Share x-coordinate must be 1..255, got " + std::to_string(x));
  }
  const size_t length = coefficients_.size() / degreePlusOne_;
  ShamirShare share(length + 1);
  share.data()[0] = static_cast<uint8_t>(x);
  for (size_t i = 0; i < length; ++i) {
    const uint8_t* own = coefficients_.data() + i * degreePlusOne_;
    uint8_t y = 0;
    // From the highest degree down; the test before the decrement lets the unsigned index end at
    // 0. Coefficients {5, 3} at x = 2 give y = 3, then 3 * 2 ^ 5 = 3.
    for (size_t j = degreePlusOne_; j-- > 0;) {
      y = static_cast<uint8_t>(Gf256::multiply(y, static_cast<uint8_t>(x)) ^ own[j]);
    }
    share.data()[i + 1] = y;
  }
  return share;
}

std::vector<ShamirShare> shamirSplit(const SecretBytes& secret, int64_t m, int64_t n,
                                     const ShamirCoefficientSource& source) {
  ShamirPolynomials polynomials(secret, m, n, source);
  std::vector<ShamirShare> shares;
  shares.reserve(static_cast<size_t>(n));
  for (int64_t x = 1; x <= n; ++x) shares.push_back(polynomials.shareAt(x));
  return shares;
}

}  // namespace brimlode::sharing
