/*
 * Builds the power and logarithm tables by repeated multiplication by 3 and multiplies by adding
 * logarithms.
 */
#include "sharing/gf256.h"

namespace brimlode::sharing {

namespace {

// a * 3 = a * 2 XOR a, the doubling reduced by 0x11B.
uint8_t timesThree(uint8_t a) {
  // For 0x80 the shift leaves 0x00, the reduction gives 0x1B, and the final XOR gives 0x9B.
  uint8_t doubled = static_cast<uint8_t>(a << 1);
  if (a & 0x80) doubled ^= 0x1B;
  return static_cast<uint8_t>(doubled ^ a);
}

}  // namespace

const Gf256::Tables& Gf256::tables() {
  static const Tables built = [] {
    Tables t;
    uint8_t a = 1;
    for (size_t i = 0; i < 255; ++i) {
      t.exp[i] = a;
      t.log[a] = static_cast<uint8_t>(i);
      a = timesThree(a);
    }
    for (size_t i = 255; i < t.exp.size(); ++i) t.exp[i] = t.exp[i - 255];
    return t;
  }();
  return built;
}

uint8_t Gf256::multiply(uint8_t a, uint8_t b) {
  // Zero has no logarithm.
  if (a == 0 || b == 0) return 0;
  const Tables& t = tables();
  // The sum is at most 254 + 254 = 508, inside the 512 entries.
  return t.exp[static_cast<size_t>(t.log[a]) + t.log[b]];
}

}  // namespace brimlode::sharing
