#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace brimlode::testing {

// Runs the default main context until `condition` holds; false when `timeout` passes first.
inline bool runMainLoopUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  bool timedOut = false;
  guint timer = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  while (!condition() && !timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(timer);
  return condition();
}

}  // namespace brimlode::testing
