#include "tests/support/main_loop.h"

namespace brimlode::testing {

namespace {

constexpr guint kGiveUpAfterSeconds = 120;

}  // namespace

void drainMainContext() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void iterateMainContextUntil(const bool* done) {
  bool gaveUp = false;
  guint limit = g_timeout_add_seconds(
      kGiveUpAfterSeconds,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &gaveUp);
  while (!*done && !gaveUp) g_main_context_iteration(nullptr, TRUE);
  if (!gaveUp) g_source_remove(limit);
  if (!*done) throw std::runtime_error("main context: task did not complete in time");
}

}  // namespace brimlode::testing
