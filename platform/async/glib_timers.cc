/*
 * Provides timers as GLib timeout sources on the default main context. Both start methods go
 * through attach, which gives the source a heap-allocated callback record and returns a handle
 * that stops the timer; fireTimer later runs the callback from the main loop.
 */
#include <glib.h>

#include <algorithm>

#include "platform/async/timers.h"
#include "platform/async/unhandled_exception.h"

namespace brimlode::platform {

namespace {

struct TimerCallback {
  std::function<void()> function;
  bool repeat;
};

gboolean fireTimer(gpointer data) {
  auto* timer = static_cast<TimerCallback*>(data);
  try {
    timer->function();
  } catch (...) {
    // An exception must not travel through GLib's C frames, so it ends here, and a periodic timer
    // keeps running after it.
    reportUnhandledException(std::current_exception());
  }
  return timer->repeat ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void deleteTimer(gpointer data) { delete static_cast<TimerCallback*>(data); }

class GlibTimers final : public Timers {
 public:
  TimerHandle startOneShot(std::chrono::milliseconds delay,
                           std::function<void()> callback) override {
    return attach(delay, std::move(callback), false);
  }
  TimerHandle startPeriodic(std::chrono::milliseconds period,
                            std::function<void()> callback) override {
    checkTimerPeriod(period);
    return attach(period, std::move(callback), true);
  }

 private:
  static TimerHandle attach(std::chrono::milliseconds interval, std::function<void()> callback,
                            bool repeat) {
    // Fits the interval into a guint: -5 ms becomes 0, and anything above G_MAXUINT is cut to that
    // value instead of wrapping round.
    auto milliseconds = static_cast<guint>(std::clamp<int64_t>(interval.count(), 0, G_MAXUINT));
    GSource* source = g_timeout_source_new(milliseconds);
    g_source_set_callback(source, fireTimer, new TimerCallback{std::move(callback), repeat},
                          deleteTimer);
    g_source_attach(source, g_main_context_default());
    // The handle keeps its reference, so destroying a source that already ended is harmless.
    return TimerHandle([source] {
      g_source_destroy(source);
      g_source_unref(source);
    });
  }
};

}  // namespace

Timers& systemTimers() {
  static GlibTimers timers;
  return timers;
}

}  // namespace brimlode::platform
