#pragma once

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace brimlode::bench {

// The largest interval, in milliseconds, between two ticks of a 5 ms GLib timeout while `work`
// runs the main loop; the time from the last tick to the end of the work counts as one.
inline double longestLoopGap(const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  struct Ticks {
    Clock::time_point last = Clock::now();
    double longest = 0;
  } ticks;
  auto tick = [](gpointer data) -> gboolean {
    auto* ticks = static_cast<Ticks*>(data);
    const Clock::time_point now = Clock::now();
    ticks->longest = std::max(ticks->longest,
                              std::chrono::duration<double, std::milli>(now - ticks->last).count());
    ticks->last = now;
    return G_SOURCE_CONTINUE;
  };
  const guint source = g_timeout_add(5, tick, &ticks);
  ticks.last = Clock::now();
  work();
  tick(&ticks);
  g_source_remove(source);
  return ticks.longest;
}

}  // namespace brimlode::bench
