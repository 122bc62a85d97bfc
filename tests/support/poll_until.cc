/*
 * Polls on the calling thread against a steady clock and runs no main context between checks.
 */
#include "tests/support/poll_until.h"

#include <thread>

namespace brimlode::testing {

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Checked before the deadline, so a zero timeout still gets one check.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace brimlode::testing
