#include "platform/clock.h"

#include <glib.h>

namespace brimlode::platform {

namespace {

class SystemClock final : public Clock {
 public:
  int64_t nowMicros() const override { return g_get_real_time(); }
};

const Clock* replacedClock = nullptr;

}  // namespace

const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

const Clock& currentClock() { return replacedClock != nullptr ? *replacedClock : systemClock(); }

void setCurrentClock(const Clock* clock) { replacedClock = clock; }

int64_t currentTimeMs() { return currentClock().nowMs(); }

}  // namespace brimlode::platform
