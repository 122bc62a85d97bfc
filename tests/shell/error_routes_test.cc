/*
 * Throws an exception through a spawned task, a zero-delay timer, a callback posted to the main
 * loop and a button's signal handler, and checks what a recording sink collects. The sink and the
 * three error hooks are set up first; then a table of routes runs one by one. After each throw the
 * test runs the main loop and compares the whole list of errors so far, so a lost, repeated or
 * reordered error fails at the route that caused it.
 */
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/main_loop.h"
#include "platform/async/spawn.h"
#include "platform/async/timers.h"
#include "platform/window/engine_callback_errors.h"
#include "shell/error_hooks.h"
#include "shell/views/gtk_error_hook.h"
#include "tests/fakes/recording_crash_sink.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"

namespace brimlode::shell::views {
namespace {

// Every way an error escapes the program's own code without anyone waiting for it ends in the
// one zone handler, once, and the loop keeps running.
TEST(ErrorRoutesTest, EveryUncaughtErrorReachesTheZoneHandlerOnceAndTheLoopGoesOn) {
  ASSERT_TRUE(testing::initGtk()) << "no X display";
  brimlode::testing::RecordingCrashSink sink;
  installZoneErrorHandler();
  platform::routeEngineCallbackErrors();
  installGtkErrorHook();

  Gtk::Button button("Los");
  button.signal_clicked().connect([] { throw std::runtime_error("from a signal handler"); });
  platform::TimerHandle timer;

  struct Route {
    const char* error;
    std::function<void()> raise;
  };
  const Route routes[] = {
      {"from a spawned task",
       [] {
         platform::spawn([]() -> platform::Task<void> {
           throw std::runtime_error("from a spawned task");
           // Not reached, but it makes the lambda a coroutine; without it the throw would leave
           // the call itself before spawn received a task.
           co_return;
         }());
       }},
      {"from a timer",
       [&] {
         timer = platform::systemTimers().startOneShot(
             std::chrono::milliseconds(0), [] { throw std::runtime_error("from a timer"); });
       }},
      {"from an engine callback",
       [] { engine::postToMainLoop([] { throw std::runtime_error("from an engine callback"); }); }},
      {"from a signal handler", [&] { button.clicked(); }},
  };
  std::vector<std::string> expected;
  for (const Route& route : routes) {
    SCOPED_TRACE(route.error);
    route.raise();
    bool after = false;
    // Queued after the throw, so the flag turns true only if the loop still dispatches callbacks
    // afterwards.
    engine::postToMainLoop([&] { after = true; });
    brimlode::testing::iterateMainContextUntil(&after);
    brimlode::testing::drainMainContext();
    expected.push_back(route.error);
    EXPECT_EQ(sink.errors, expected);
  }
  for (const std::string& stack : sink.stackTraces) EXPECT_FALSE(stack.empty());
  platform::setUnhandledExceptionHandler({});
}

}  // namespace
}  // namespace brimlode::shell::views
