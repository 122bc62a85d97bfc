/*
 * Turns the GTK signals of the program window into one life-cycle state and tells listeners when
 * it changes. The map, focus and window-state handlers all end in the same recomputation from the
 * window's flags, so the resulting state does not depend on which signal came first. Destruction
 * and shutdown skip that and set the final state directly.
 */
#include "engine/lifecycle.h"

namespace brimlode::engine {
namespace {

struct Tracker {
  LifecycleState state = LifecycleState::hidden;
  // Remembered from the last window-state event, for the recomputations that other signals set
  // off.
  bool iconified = false;
  Signal<LifecycleState> changed;
};

Tracker& tracker() {
  static Tracker instance;
  return instance;
}

void update(LifecycleState next) {
  Tracker& t = tracker();
  // Repeated states are not announced, and detached is final: when a shutdown or a late unmap
  // follows the destruction, listeners hear nothing more.
  if (t.state == next || t.state == LifecycleState::detached) return;
  // Stored before the listeners run, so that lifecycleState() already gives them the new value.
  t.state = next;
  t.changed.notify(next);
}

void updateFrom(GtkWidget* window) {
  // Minimizing is tested separately because a minimized window can still count as mapped.
  if (!gtk_widget_get_mapped(window) || tracker().iconified) {
    update(LifecycleState::hidden);
  } else if (gtk_window_is_active(GTK_WINDOW(window))) {
    update(LifecycleState::resumed);
  } else {
    update(LifecycleState::inactive);
  }
}

void onWindowChange(GtkWidget* window) { updateFrom(window); }

void onActiveChange(GtkWidget* window, GParamSpec*) { updateFrom(window); }

gboolean onWindowState(GtkWidget* window, GdkEventWindowState* event) {
  tracker().iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  updateFrom(window);
  // FALSE lets the event go on to other handlers.
  return FALSE;
}

void onDestroy(GtkWidget*) { update(LifecycleState::detached); }

void onShutdown(GApplication*) { update(LifecycleState::detached); }

}  // namespace

const char* lifecycleStateName(LifecycleState state) {
  switch (state) {
    case LifecycleState::resumed:
      return "resumed";
    case LifecycleState::inactive:
      return "inactive";
    case LifecycleState::hidden:
      return "hidden";
    case LifecycleState::paused:
      return "paused";
    case LifecycleState::detached:
      break;
  }
  return "detached";
}

LifecycleState lifecycleState() { return tracker().state; }

Subscription onLifecycleStateChanged(std::function<void(LifecycleState)> listener) {
  return tracker().changed.add(std::move(listener));
}

void trackLifecycleOf(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  g_signal_connect(widget, "map", G_CALLBACK(onWindowChange), nullptr);
  g_signal_connect(widget, "unmap", G_CALLBACK(onWindowChange), nullptr);
  g_signal_connect(widget, "notify::is-active", G_CALLBACK(onActiveChange), nullptr);
  g_signal_connect(widget, "window-state-event", G_CALLBACK(onWindowState), nullptr);
  g_signal_connect(widget, "destroy", G_CALLBACK(onDestroy), nullptr);
  // The application may also end with the window still there.
  if (GApplication* application = g_application_get_default()) {
    g_signal_connect(application, "shutdown", G_CALLBACK(onShutdown), nullptr);
  }
  // The window may be mapped already, and then no signal would report its present state.
  updateFrom(widget);
}

}  // namespace brimlode::engine
