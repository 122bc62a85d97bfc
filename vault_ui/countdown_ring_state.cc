/*
 * Computes a countdown ring's seconds, colour and fraction from the given time alone, keeping
 * nothing between calls.
 */
#include "vault_ui/countdown_ring_state.h"

#include "vault_ui/vault_colors.h"

namespace brimlode::vault_ui {

namespace {
// At this many seconds left and fewer the ring warns.
constexpr int64_t kWarningSeconds = 5;
}  // namespace

std::optional<CountdownRingState> CountdownRingState::at(int64_t period, int64_t unixSeconds) {
  if (period < 1) return std::nullopt;
  int64_t intoPeriod = unixSeconds % period;
  // The remainder takes the sign of the time: -1 % 30 is -1, raised to 29, which leaves 1 second.
  if (intoPeriod < 0) intoPeriod += period;
  int64_t remaining = period - intoPeriod;
  return CountdownRingState{
      .remaining = remaining,
      .color = remaining > kWarningSeconds ? kAccentGreen : kErrorRed,
      .fraction = static_cast<double>(remaining) / static_cast<double>(period),
  };
}

}  // namespace brimlode::vault_ui
