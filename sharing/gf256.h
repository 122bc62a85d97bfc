#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace brimlode::sharing {

// Arithmetic in GF(256) with the reduction polynomial x^8 + x^4 + x^3 + x + 1 (0x11B) and the
// generator 3. Sums are XOR; products go through the exponent and logarithm tables, built once at
// first use.
class Gf256 {
 public:
  // exp[i] = 3^i for i in 0..254, repeated for 255..511 so that the sum of two logarithms needs
  // no reduction.
  static uint8_t exp(size_t i) { return tables().exp[i]; }
  // log[exp[i]] = i; log[0] is 0 and never used.
  static uint8_t log(uint8_t value) { return tables().log[value]; }
  static uint8_t multiply(uint8_t a, uint8_t b);

 private:
  struct Tables {
    std::array<uint8_t, 512> exp{};
    std::array<uint8_t, 256> log{};
  };
  static const Tables& tables();
};

}  // namespace brimlode::sharing
