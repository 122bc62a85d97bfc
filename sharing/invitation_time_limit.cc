/*
 * Runs a step against a time limit and lets callers tell a time-out from other failures. settle
 * catches the step's exception and records the result in an outcome it shares with runWithinLimit,
 * which reads it once the limited wait returns.
 */
#include "sharing/invitation_time_limit.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/async/time_limit.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "platform/network_error.h"

namespace brimlode::sharing {

namespace {

// Held by shared_ptr, since a step that overruns still writes here after runWithinLimit has
// thrown.
struct StepOutcome {
  bool ended = false;
  bool limitPassed = false;
  std::exception_ptr failure;
};

platform::Task<void> settle(platform::Task<void> step, std::shared_ptr<StepOutcome> outcome,
                            std::string lateDiagnostic) {
  try {
    co_await step;
  } catch (...) {
    if (outcome->limitPassed) {
      platform::Logger("Sharing").info(lateDiagnostic +
                                       platform::describeException(std::current_exception()));
    } else {
      outcome->failure = std::current_exception();
    }
  }
  // Set after a failure too; otherwise a step that failed in time would count as timed out.
  outcome->ended = true;
}

}  // namespace

platform::Task<void> runWithinLimit(platform::Task<void> step, platform::Timers& timers,
                                    std::chrono::milliseconds limit, std::string lateDiagnostic) {
  auto outcome = std::make_shared<StepOutcome>();
  co_await platform::withTimeLimit(settle(std::move(step), outcome, std::move(lateDiagnostic)),
                                   timers, limit);
  // With a 30 s limit, a failure at 12 s is rethrown below; one at 40 s finds limitPassed set and
  // is only logged.
  if (!outcome->ended) {
    outcome->limitPassed = true;
    throw StepTimeLimitPassed();
  }
  if (outcome->failure) std::rethrow_exception(outcome->failure);
}

bool isStepTimeout(std::exception_ptr failure) {
  // Rethrowing is how the type behind the pointer is found; the pointer must not be null.
  try {
    std::rethrow_exception(failure);
  } catch (const StepTimeLimitPassed&) {
    return true;
  } catch (const platform::NetworkTimeoutError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace brimlode::sharing
