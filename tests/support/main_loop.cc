/*
 * Iterates the default main context on the calling thread, either until nothing is ready or until
 * a condition ends.
 */
#include "tests/support/main_loop.h"

namespace brimlode::testing {

namespace {

constexpr guint kGiveUpAfterSeconds = 120;

}  // namespace

void drainMainContext() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void iterateMainContextWhile(const std::function<bool()>& condition) {
  bool gaveUp = false;
  // The timeout also wakes the blocking iteration below, which could otherwise sleep forever.
  guint limit = g_timeout_add_seconds(
      kGiveUpAfterSeconds,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &gaveUp);
  while (condition() && !gaveUp) g_main_context_iteration(nullptr, TRUE);
  // A timeout that fired has removed itself; one still pending must go, as it points at a local.
  if (!gaveUp) g_source_remove(limit);
  if (condition()) throw std::runtime_error("main context: task did not complete in time");
}

void iterateMainContextUntil(const bool* done) {
  iterateMainContextWhile([done] { return !*done; });
}

}  // namespace brimlode::testing
