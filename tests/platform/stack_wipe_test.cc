#include "platform/stack_wipe.h"

#include <gtest/gtest.h>
#include <string.h>

#include <array>
#include <cstdint>
#include <thread>

namespace brimlode::platform {
namespace {

using Pattern = std::array<uint8_t, 32>;

constexpr size_t kPatternArea = 16 << 10;

// Leaves the pattern in a frame below its caller's, as a derivation leaves its secrets.
__attribute__((noinline)) void leavePattern(const Pattern& pattern) {
  volatile uint8_t area[kPatternArea];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = pattern[i % pattern.size()];
}

// Whether the pattern lies in the stack area below `top` (the caller's frame) that a callee
// frame reaches; the first kilobytes below are this function's own.
__attribute__((noinline)) bool patternBelow(const uint8_t* top, const Pattern& pattern) {
  const uint8_t* begin = top - kStackWipeBytes;
  const size_t length = kStackWipeBytes - 4096;
  return memmem(begin, length, pattern.data(), pattern.size()) != nullptr;
}

TEST(StackWipeTest, NothingACalleeLeftStaysBelowTheFrame) {
  Pattern pattern;
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(0xA5 ^ (i * 7));
  bool leftAtFirst = false;
  bool leftAfterWipe = true;
  std::thread([&] {
    uint8_t top = 0;
    leavePattern(pattern);
    leftAtFirst = patternBelow(&top, pattern);
    leavePattern(pattern);
    wipeStackBelow();
    leftAfterWipe = patternBelow(&top, pattern);
  }).join();
  EXPECT_TRUE(leftAtFirst);  // the check sees what a callee leaves
  EXPECT_FALSE(leftAfterWipe);
}

}  // namespace
}  // namespace brimlode::platform
