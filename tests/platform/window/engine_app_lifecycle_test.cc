#include "platform/window/engine_app_lifecycle.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "engine/lifecycle.h"
#include "tests/engine/main_loop_runner.h"

namespace brimlode::platform {
namespace {

using testing::runMainLoopUntil;

// The engine's window tracking reaches listeners of the platform life-cycle with the same states,
// so the vault service hears a hidden or closed window.
TEST(EngineAppLifecycleTest, ReportsTheProgramWindowsStates) {
  g_setenv("NO_AT_BRIDGE", "1", TRUE);
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  engine::trackLifecycleOf(GTK_WINDOW(window));

  EngineAppLifecycle lifecycle;
  std::vector<AppLifecycleState> seen;
  Subscription subscription =
      lifecycle.onStateChanged([&](AppLifecycleState state) { seen.push_back(state); });

  gtk_widget_show(window);
  ASSERT_TRUE(runMainLoopUntil([&] { return !seen.empty(); }));
  EXPECT_TRUE(seen.back() == AppLifecycleState::resumed ||
              seen.back() == AppLifecycleState::inactive);

  gtk_widget_hide(window);
  ASSERT_TRUE(runMainLoopUntil([&] { return seen.back() == AppLifecycleState::hidden; }));

  gtk_widget_destroy(window);
  EXPECT_EQ(seen.back(), AppLifecycleState::detached);
}

}  // namespace
}  // namespace brimlode::platform
