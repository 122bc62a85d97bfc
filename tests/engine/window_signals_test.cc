/*
 * Runs a real GTK window through input and visibility changes and checks what the engine's
 * activity and lifecycle watchers report. The fixture makes and realizes a toplevel window; one
 * test queues made-up input events on it, the other shows, hides and destroys it. Where an effect
 * arrives through the main loop, the test runs the loop until it is seen and then checks the
 * recorded values.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "engine/activity.h"
#include "engine/lifecycle.h"
#include "tests/engine/main_loop_runner.h"

namespace brimlode::engine {
namespace {

using testing::runMainLoopUntil;

class WindowSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
    // Realizing creates the GdkWindow that putEvent() gives its events.
    gtk_widget_realize(window_);
  }
  void TearDown() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
  }

  // Queues `type` on the window as if it came from the X server.
  void putEvent(GdkEventType type) {
    GdkEvent* event = gdk_event_new(type);
    // The event owns a reference to its window, which gdk_event_free() drops, so one is taken
    // here.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window_)));
    event->any.send_event = TRUE;
    if (type == GDK_BUTTON_PRESS) event->button.button = 1;
    if (type == GDK_KEY_PRESS) event->key.keyval = GDK_KEY_a;
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gdk_display_put_event(gdk_display_get_default(), event);
    // The display queues a copy, so the original is freed here.
    gdk_event_free(event);
  }

  GtkWidget* window_ = nullptr;
};

TEST_F(WindowSignalsTest, PointerAndKeyPressesAreActivityAndStillReachTheWidget) {
  watchUserActivity();
  std::vector<ActivityKind> seen;
  Subscription subscription = onUserActivity([&](ActivityKind kind) { seen.push_back(kind); });
  int buttonPresses = 0;
  g_signal_connect(window_, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                     ++*static_cast<int*>(count);
                     return FALSE;
                   }),
                   &buttonPresses);
  // GTK hands events only to widgets on screen.
  gtk_widget_show(window_);
  ASSERT_TRUE(runMainLoopUntil([&] { return gtk_widget_get_mapped(window_) != FALSE; }));

  putEvent(GDK_MOTION_NOTIFY);
  putEvent(GDK_BUTTON_PRESS);
  putEvent(GDK_BUTTON_RELEASE);
  putEvent(GDK_KEY_PRESS);
  ASSERT_TRUE(runMainLoopUntil([&] { return seen.size() >= 2; }));
  // Four events were queued but two entries are expected: motion and button release must add none.
  EXPECT_EQ(seen, (std::vector<ActivityKind>{ActivityKind::pointerDown, ActivityKind::keyPress}));
  EXPECT_GT(buttonPresses, 0);

  subscription.reset();
  const int pressesBefore = buttonPresses;
  putEvent(GDK_BUTTON_PRESS);
  // The widget's own counter shows that the press was dispatched; without this wait the unchanged
  // size below would prove nothing.
  ASSERT_TRUE(runMainLoopUntil([&] { return buttonPresses > pressesBefore; }));
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WindowSignalsTest, ShownIsNotHiddenHiddenIsHiddenAndDestroyedIsDetachedForGood) {
  trackLifecycleOf(GTK_WINDOW(window_));
  EXPECT_EQ(lifecycleState(), LifecycleState::hidden);
  std::vector<LifecycleState> changes;
  Subscription subscription =
      onLifecycleStateChanged([&](LifecycleState state) { changes.push_back(state); });

  gtk_widget_show(window_);
  ASSERT_TRUE(runMainLoopUntil([] { return lifecycleState() != LifecycleState::hidden; }));
  EXPECT_NE(lifecycleState(), LifecycleState::detached);

  gtk_widget_hide(window_);
  ASSERT_TRUE(runMainLoopUntil([] { return lifecycleState() == LifecycleState::hidden; }));

  gtk_widget_destroy(window_);
  // Keeps TearDown() from destroying the window a second time.
  window_ = nullptr;
  // No loop runs in between, so the state must change during the destroy call itself.
  EXPECT_EQ(lifecycleState(), LifecycleState::detached);
  EXPECT_EQ(changes.back(), LifecycleState::detached);
  // One change each for show, hide and destroy.
  EXPECT_EQ(changes.size(), 3u);
}

}  // namespace
}  // namespace brimlode::engine
