#pragma once

#include <cstdint>
#include <functional>

#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/http/http_response.h"

namespace brimlode::cloud {

// Makes and sends one request; called again for each attempt, so that every attempt carries the
// headers of that moment.
using RequestAttempt = std::function<platform::Task<platform::HttpResponse>()>;

// The wait in milliseconds before attempt n + 2 (n = 0, 1) after the failed attempt n + 1:
// 200 x 2^n plus up to half of that, the share taken from n and the time t in microseconds.
int64_t retryDelayMs(int attempt, int64_t nowMicros);

// Up to three attempts. Any answer comes back at once, error statuses included. A connection
// failure ("SocketException", "ClientException") is tried again after the wait; reads also try a
// time-out again, writes never. Every other failure, a refused certificate among them, is thrown
// at once; after the third failed attempt its failure is.
platform::Task<platform::HttpResponse> retryWriteRequest(RequestAttempt request,
                                                         const platform::Clock& clock,
                                                         platform::Timers& timers);
platform::Task<platform::HttpResponse> retryReadRequest(RequestAttempt request,
                                                        const platform::Clock& clock,
                                                        platform::Timers& timers);

}  // namespace brimlode::cloud
