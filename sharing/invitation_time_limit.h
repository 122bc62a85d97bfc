#pragma once

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/async/task.h"
#include "platform/async/timers.h"

namespace brimlode::sharing {

// The limit of a sharing step passed before the step ended.
class StepTimeLimitPassed final : public std::runtime_error {
 public:
  StepTimeLimitPassed() : std::runtime_error("time limit passed") {}
};

// Runs the step under the limit on the timers: its failure passes on when it ends in time;
// otherwise StepTimeLimitPassed, and the step goes on by itself, a late failure only logged with
// the diagnostic in front.
platform::Task<void> runWithinLimit(platform::Task<void> step, platform::Timers& timers,
                                    std::chrono::milliseconds limit, std::string lateDiagnostic);

// Whether a step's failure is its time-out: the limit's own or the request's.
bool isStepTimeout(std::exception_ptr failure);

}  // namespace brimlode::sharing
