#include "engine/activity.h"

#include <gtk/gtk.h>

namespace brimlode::engine {
namespace {

Signal<ActivityKind>& activitySignal() {
  static Signal<ActivityKind> signal;
  return signal;
}

// Sits in front of GTK's own event dispatch, which it hands every event on to.
void observeEvent(GdkEvent* event, gpointer) {
  switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
      activitySignal().notify(ActivityKind::pointerDown);
      break;
    case GDK_KEY_PRESS:
      activitySignal().notify(ActivityKind::keyPress);
      break;
    default:
      break;
  }
  gtk_main_do_event(event);
}

}  // namespace

Subscription onUserActivity(std::function<void(ActivityKind)> listener) {
  return activitySignal().add(std::move(listener));
}

void watchUserActivity() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  gdk_event_handler_set(observeEvent, nullptr, nullptr);
}

}  // namespace brimlode::engine
