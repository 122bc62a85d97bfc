/*
 * Moves the task to the heap and has a one-shot GLib source run it. The source's destroy function
 * frees it, whether it ran or was removed before.
 */
#include "engine/main_loop.h"

#include <glib.h>

#include "engine/callback_guard.h"

namespace brimlode::engine {

void postToMainLoop(std::function<void()> task) {
  auto* posted = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        guardCallback(*static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace brimlode::engine
