/*
 * Checks the field arithmetic first, then the splitting built on it, and last the distribution of
 * the share bytes. A split gives one share for each x from 1 to N: an x byte followed by one y
 * byte per secret byte. The tests put chosen subsets of shares back together with combineShares
 * and compare the bytes. Coefficients come from a fixed lambda where exact share bytes are
 * expected, from the random default, or from emergencyShareCoefficients, which gives the same ones
 * again for equal inputs.
 */
#include "sharing/shamir_split.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "sharing/emergency_share_coefficients.h"
#include "sharing/gf256.h"
#include "tests/core/support/crypto_test_support.h"
#include "tests/core/support/read_error.h"
#include "tests/sharing/shamir_test_support.h"

namespace brimlode::sharing {
namespace {

using brimlode::testing::combineShares;
using brimlode::testing::subsetsOf;
using core::testing::toHex;
using platform::SecretBytes;

std::vector<uint8_t> bytesOf(const SecretBytes& secret) {
  return {secret.view().begin(), secret.view().end()};
}

// The result points into shares, so that vector must outlive it and must not grow meanwhile.
// Indices are positions, not x coordinates: index 0 is the share with x = 1.
std::vector<const ShamirShare*> pick(const std::vector<ShamirShare>& shares,
                                     const std::vector<size_t>& indices) {
  std::vector<const ShamirShare*> picked;
  for (size_t i : indices) picked.push_back(&shares[i]);
  return picked;
}

TEST(Gf256Test, TablesAndProductsHaveTheirKnownValues) {
  // Each power is the one before it times 3. The last step shows the reduction: 255 times 3 is
  // 0x101, and XOR with the field polynomial 0x11B leaves 0x1A, which is 26.
  const std::array<uint8_t, 9> firstPowers = {1, 3, 5, 15, 17, 51, 85, 255, 26};
  for (size_t i = 0; i < firstPowers.size(); ++i) EXPECT_EQ(Gf256::exp(i), firstPowers[i]) << i;
  EXPECT_EQ(Gf256::exp(255), 1);
  // Exponents above 254 have to wrap inside exp: divide in the test support passes sums of up to
  // 254 + 255 = 509 without a modulo.
  EXPECT_EQ(Gf256::exp(510), 1);
  EXPECT_EQ(Gf256::log(3), 1);
  EXPECT_EQ(Gf256::log(2), 25);
  EXPECT_EQ(Gf256::multiply(0x57, 0x83), 0xC1);
  EXPECT_EQ(Gf256::multiply(0x53, 0xCA), 0x01);
  // Zero is no power of 3 and so has no logarithm; a product made from the tables needs its own
  // case for it.
  EXPECT_EQ(Gf256::multiply(0, 0x53), 0);
  // 3 generates the whole multiplicative group.
  std::array<bool, 256> seen{};
  for (size_t i = 0; i < 255; ++i) {
    seen[Gf256::exp(i)] = true;
    EXPECT_EQ(Gf256::log(Gf256::exp(i)), i);
  }
  EXPECT_FALSE(seen[0]);
  for (size_t v = 1; v < 256; ++v) EXPECT_TRUE(seen[v]) << v;
}

TEST(ShamirSplitTest, HornersRuleEvaluatesTheGivenCoefficients) {
  const std::vector<uint8_t> secretByte = {0x42};
  auto fixed = [](std::span<uint8_t> coefficients) {
    ASSERT_EQ(coefficients.size(), 2u);
    coefficients[0] = 0x01;
    coefficients[1] = 0x02;
  };
  std::vector<ShamirShare> shares = shamirSplit(SecretBytes(secretByte), 3, 5, fixed);
  std::vector<std::string> got;
  for (const ShamirShare& share : shares) got.push_back(toHex(share));
  // The first coefficient belongs to x, the second to x squared. At x = 2 this gives 0x42 ^ 0x02 ^
  // 0x08 = 0x48; with the two swapped it would be 0x42 ^ 0x04 ^ 0x04 = 0x42.
  EXPECT_EQ(got, (std::vector<std::string>{"0141", "0248", "034b", "0466", "0565"}));
}

TEST(ShamirSplitTest, EveryMSharesGiveTheSecretAndFewerDoNot) {
  struct Split {
    int64_t m;
    int64_t n;
  };
  // N = 255 uses up every non-zero x of the field, and with M = 2 all 255 * 254 / 2 = 32,385 pairs
  // can still be tried.
  std::vector<Split> splits = {{2, 255}};
  for (int64_t n = 1; n <= 5; ++n) {
    for (int64_t m = 1; m <= n; ++m) splits.push_back({m, n});
  }
  for (const Split& split : splits) {
    SCOPED_TRACE("M=" + std::to_string(split.m) + " N=" + std::to_string(split.n));
    SecretBytes secret = core::secureRandomBytes32();
    std::vector<ShamirShare> shares = shamirSplit(secret, split.m, split.n);
    ASSERT_EQ(shares.size(), static_cast<size_t>(split.n));
    for (size_t i = 0; i < shares.size(); ++i) {
      EXPECT_EQ(shares[i].size(), 33u);
      EXPECT_EQ(shares[i].data()[0], i + 1);
      // With M = 1 the polynomial is a constant, so the y bytes are the secret itself; substr(2)
      // drops the two hex digits of x.
      if (split.m == 1) {
        EXPECT_EQ(toHex(shares[i]).substr(2), toHex(secret));
      }
    }
    for (const std::vector<size_t>& subset : subsetsOf(shares.size(), split.m)) {
      ASSERT_EQ(combineShares(pick(shares, subset)), bytesOf(secret));
    }
    // M = 1 has to stay out: subsetsOf would give one empty subset, and combineShares reads the
    // first share of its list unconditionally.
    if (split.m > 1 && split.n <= 5) {
      for (const std::vector<size_t>& subset : subsetsOf(shares.size(), split.m - 1)) {
        EXPECT_NE(combineShares(pick(shares, subset)), bytesOf(secret));
      }
    }
  }
}

TEST(ShamirSplitTest, ContractBreachesAreRefusedByName) {
  struct Case {
    size_t secretLength;
    int64_t m;
    int64_t n;
    std::string error;
  };
  // M = 1 with N = 0 breaks both range rules, and the expected text pins down that N is the one
  // reported.
  const std::vector<Case> cases = {
      {0, 1, 1, "Secret must not be empty."},
      {32, 1, 0, "N must be 1..255, got 0"},
      {32, 1, 256, "N must be 1..255, got 256"},
      {32, 4, 3, "M must satisfy 1 <= M <= N (got M=4, N=3)"},
      {32, 0, 3, "M must satisfy 1 <= M <= N (got M=0, N=3)"},
  };
  for (const Case& c : cases) {
    SecretBytes secret(c.secretLength);
    EXPECT_EQ(brimlode::testing::errorTextOf([&] { shamirSplit(secret, c.m, c.n); }),
              "ArgumentError: " + c.error);
  }
  // At x = 0 the polynomial takes the value of the secret, so a share there would be the secret
  // itself; 256 does not fit the single x byte.
  ShamirPolynomials polynomials(SecretBytes(4), 2, 3);
  for (int64_t x : {0, 256}) {
    EXPECT_EQ(brimlode::testing::errorTextOf([&] { polynomials.shareAt(x); }),
              "ArgumentError: Share x-coordinate must be 1..255, got " + std::to_string(x));
  }
}

TEST(ShamirSplitTest, TheDefaultSourceSplitsAfreshTheDerivedOneKeepsOnePolynomial) {
  SecretBytes key = core::secureRandomBytes32();
  EXPECT_NE(toHex(shamirSplit(key, 2, 3)[0]), toHex(shamirSplit(key, 2, 3)[0]));

  // Each call builds its polynomials anew, so equal shares can only come from equal coefficients.
  auto derived = [&](std::string_view vaultId, int64_t m, int64_t n, int64_t x) {
    return toHex(
        ShamirPolynomials(key, m, n, emergencyShareCoefficients(key, vaultId, m, n)).shareAt(x));
  };
  EXPECT_EQ(derived("v1", 2, 3, 1), derived("v1", 2, 3, 1));
  EXPECT_NE(derived("v1", 2, 3, 1), derived("v2", 2, 3, 1));
  // N has no part in the degree of the polynomial, so at the same x it can change the share only
  // through the derivation of the coefficients.
  EXPECT_NE(derived("v1", 2, 3, 1), derived("v1", 2, 4, 1));
  EXPECT_NE(derived("v1", 2, 3, 1), derived("v1", 3, 3, 1));
  // Shares made one at a time, as contacts are added, lie on one polynomial.
  ShamirShare first(core::testing::fromHex(derived("v1", 2, 3, 1)));
  // x = 4 lies beyond N = 3: shareAt is bound by the field's range, not by N.
  ShamirShare fourth(core::testing::fromHex(derived("v1", 2, 3, 4)));
  EXPECT_EQ(combineShares({&first, &fourth}), bytesOf(key));
}

// The y values of any M - 1 shares for one secret byte are uniform whatever that byte is: a chi
// square test over 20,000 splits stays below a quantile of 255 degrees of freedom: 0.999 for the
// seeded derived source, 1 - 1e-9 for the random one, which cannot be seeded, so that a chance
// failure never reaches a test run. Either bound is far below what any bias of the coefficients
// gives. One y value is counted in 256 cells, two by their high nibbles in 16 x 16 cells.
TEST(ShamirSplitTest, FewerThanMSharesLookUniformForBothSources) {
  constexpr int kSplits = 20'000;
  constexpr double kChiSquare999With255Degrees = 330.52;
  constexpr double kChiSquareOneIn1e9With255Degrees = 415.0;
  // The keys of the random source are drawn from this generator too, and its passes run first.
  // They take a fixed 31 draws per split, so the derived passes meet the same keys in every run; a
  // further case or another loop order would change those keys and with them the derived results.
  std::mt19937_64 keyBytes(20270103);
  for (bool derivedSource : {false, true}) {
    for (uint8_t secretByte : {uint8_t{0x00}, uint8_t{0xFF}}) {
      // The derived source is seeded through the key bytes and never varies.
      for (int64_t m : derivedSource ? std::vector<int64_t>{2, 3} : std::vector<int64_t>{2}) {
        // M = 2 gives two sets of one share, M = 3 three sets of two shares.
        const int64_t n = m;
        const std::vector<std::vector<size_t>> sets = subsetsOf(n, m - 1);
        std::vector<std::array<int, 256>> cells(sets.size());
        for (int split = 0; split < kSplits; ++split) {
          SecretBytes key(32);
          key.data()[0] = secretByte;
          // Only byte 0 is under test, but the derived coefficients depend on the whole key:
          // without fresh bytes here, all splits of that source would be the same one.
          for (size_t i = 1; i < key.size(); ++i) key.data()[i] = static_cast<uint8_t>(keyBytes());
          std::vector<ShamirShare> shares =
              derivedSource ? shamirSplit(key, m, n, emergencyShareCoefficients(key, "v1", m, n))
                            : shamirSplit(key, m, n);
          for (size_t s = 0; s < sets.size(); ++s) {
            size_t cell = 0;
            for (size_t index : sets[s]) {
              const uint8_t y = shares[index].data()[1];
              // A single y is its own cell. For the two values 0xA7 and 0x3C the cell goes from 0
              // to 10 and then to 10 * 16 + 3 = 163.
              cell = sets[s].size() == 1 ? y : cell * 16 + (y >> 4);
            }
            ++cells[s][cell];
          }
        }
        for (size_t s = 0; s < sets.size(); ++s) {
          // That is 78.125 splits per cell; a cell counted 100 times adds 21.875 * 21.875 / 78.125
          // = 6.125 to the sum.
          const double expected = kSplits / 256.0;
          double chiSquare = 0;
          for (int count : cells[s])
            chiSquare += (count - expected) * (count - expected) / expected;
          EXPECT_LT(chiSquare,
                    derivedSource ? kChiSquare999With255Degrees : kChiSquareOneIn1e9With255Degrees)
              << (derivedSource ? "derived" : "random") << " source, secret byte "
              << int{secretByte} << ", M=" << m << ", set " << s;
        }
      }
    }
  }
}

}  // namespace
}  // namespace brimlode::sharing
