#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brimlode::vault_ui {

// What a countdown ring shows at one moment: the seconds left in the current period (the period
// itself in a period's first second, down to 1), their colour and the ring's filled part.
struct CountdownRingState {
  int64_t remaining = 0;
  std::string color;  // "#RRGGBB"
  double fraction = 0.0;

  // Nothing for a period below one second: the ring then draws only its track.
  static std::optional<CountdownRingState> at(int64_t period, int64_t unixSeconds);

  bool operator==(const CountdownRingState&) const = default;
};

}  // namespace brimlode::vault_ui
