#include "platform/window/engine_callback_errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/callback_guard.h"
#include "engine/main_loop.h"
#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "tests/engine/main_loop_runner.h"

namespace brimlode::platform {
namespace {

Task<void> failingTask() {
  throw std::runtime_error("Aufgabe kaputt");
  co_return;
}

// Errors that escape an engine callback, entered from a GLib source in the engine, and errors
// that escape a spawned task reach the one handler installed through the platform.
TEST(EngineCallbackErrorsTest, EngineCallbacksAndSpawnedTasksReachTheSameHandler) {
  std::vector<std::string> reported;
  setUnhandledExceptionHandler(
      [&](std::exception_ptr error) { reported.push_back(describeException(error)); });
  routeEngineCallbackErrors();

  bool ran = false;
  engine::postToMainLoop([&] {
    ran = true;
    throw std::runtime_error("Fenster kaputt");
  });
  ASSERT_TRUE(testing::runMainLoopUntil([&] { return ran; }));
  spawn(failingTask());

  engine::setCallbackErrorHandler({});
  setUnhandledExceptionHandler({});
  EXPECT_EQ(reported, (std::vector<std::string>{"Fenster kaputt", "Aufgabe kaputt"}));
}

}  // namespace
}  // namespace brimlode::platform
