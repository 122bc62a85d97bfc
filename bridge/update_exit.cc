/*
 * Awaits two stores and then the quit callback, strictly one after the other, with a separate try
 * for each so that one failure cannot skip the next step.
 */
#include "bridge/update_exit.h"

#include <exception>
#include <string>

#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::bridge {
namespace {

// Call this from within a catch block: elsewhere std::current_exception() is null and there is
// nothing to describe.
void logFailure(const char* step) {
  static const platform::Logger log("UpdateService");
  log.warning(std::string(step) +
              " before the exit failed: " + platform::describeException(std::current_exception()));
}

}  // namespace

platform::Task<void> settleBeforeExit(core::VaultService& vault, core::UnlockLockout& lockout,
                                      std::function<platform::Task<void>()> quit) {
  try {
    co_await vault.changesSettled();
  } catch (...) {
    logFailure("Waiting for the vault changes");
  }
  try {
    co_await lockout.writesSettled();
  } catch (...) {
    logFailure("Waiting for the lockout's store");
  }
  // An empty function is allowed and ends the work after the two waits; calling it would throw
  // std::bad_function_call.
  if (!quit) co_return;
  try {
    co_await quit();
  } catch (...) {
    logFailure("Quitting");
  }
}

}  // namespace brimlode::bridge
