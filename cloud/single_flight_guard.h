#pragma once

#include <functional>

#include "platform/async/single_flight.h"
#include "platform/async/task.h"

namespace brimlode::cloud {

// Merges the token refreshes of one drive client that overlap into one: a caller that comes while
// a refresh runs waits for that refresh's outcome, success or failure, and starts nothing.
// Refreshes that follow one another each run anew.
class SingleFlightGuard {
 public:
  platform::Task<void> run(std::function<platform::Task<void>()> action) {
    co_await flight_.run(std::move(action));
  }
  bool isPending() const { return flight_.inFlight(); }

 private:
  platform::SingleFlight<void> flight_;
};

}  // namespace brimlode::cloud
