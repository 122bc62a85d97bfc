/*
 * Repeats HTTP requests that failed on the way, with growing waits in between. Both public
 * functions run the same loop and differ only in a flag that decides about time-outs. The loop
 * calls the request function for each attempt, sorts a thrown failure with isRetryable and either
 * throws it on or waits for the time that retryDelayMs computes.
 */
#include "cloud/request_retry.h"

#include <cmath>
#include <exception>
#include <string>

#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/http/http_exceptions.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

constexpr int kAttempts = 3;

// An exception_ptr shows its type only when rethrown, hence the throw and catch. After a time-out
// the server may already have carried out the request, so repeating a write could apply it twice.
bool isRetryable(const std::exception_ptr& error, bool isRead) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::SocketException&) {
    return true;
  } catch (const platform::ClientException&) {
    return true;
  } catch (const platform::NetworkTimeoutError&) {
    return isRead;
  } catch (...) {
    return false;
  }
}

platform::Task<platform::HttpResponse> retryRequest(RequestAttempt request, bool isRead,
                                                    const platform::Clock& clock,
                                                    platform::Timers& timers) {
  std::exception_ptr last;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      platform::HttpResponse response = co_await request();
      co_return response;
    } catch (...) {
      // Kept for later because a coroutine may not co_await inside a handler, and the wait below
      // does.
      last = std::current_exception();
    }
    if (!isRetryable(last, isRead)) std::rethrow_exception(last);
    // Leaves before the wait, so three attempts have only two waits.
    if (attempt == kAttempts - 1) break;
    int64_t wait = retryDelayMs(attempt, clock.nowMicros());
    // attempt counts from 0 and the message names the coming try: after the first failure it says
    // 2/3.
    platform::Logger("CloudApiClient")
        .info(std::string(isRead ? "Netzwerkfehler" : "Verbindungsfehler") + ", Retry in " +
              std::to_string(wait) + " ms (Versuch " + std::to_string(attempt + 2) + "/" +
              std::to_string(kAttempts) + "): " + platform::describeException(last));
    co_await timers.delay(std::chrono::milliseconds(wait));
  }
  if (last) std::rethrow_exception(last);
  throw core::PellixCloudException("Netzwerkfehler: kein Retry verfuegbar.");
}

}  // namespace

// The low 16 bits give a share from 0 to 1, so the wait is 200 to 300 ms for attempt 0 and 400 to
// 600 ms for attempt 1. With attempt 0 and a time of 65535 the share is 1 and the wait 300. With
// attempt 1 and time 0 the bits are 31153, the share about 0.475 and the wait 495.
int64_t retryDelayMs(int attempt, int64_t nowMicros) {
  const int64_t base = 200LL << attempt;
  const uint64_t spread = (static_cast<uint64_t>(attempt) * 2654435761ULL) & 0xFFFFFFFFULL;
  const uint64_t time = static_cast<uint64_t>(nowMicros) & 0xFFFFFFFFULL;
  const double share = static_cast<double>((spread ^ time) & 0xFFFFULL) / 65535.0;
  return base + std::llround(static_cast<double>(base) * share * 0.5);
}

// The clock and the timers are passed on by reference and must outlive the returned task.
platform::Task<platform::HttpResponse> retryWriteRequest(RequestAttempt request,
                                                         const platform::Clock& clock,
                                                         platform::Timers& timers) {
  return retryRequest(std::move(request), false, clock, timers);
}

platform::Task<platform::HttpResponse> retryReadRequest(RequestAttempt request,
                                                        const platform::Clock& clock,
                                                        platform::Timers& timers) {
  return retryRequest(std::move(request), true, clock, timers);
}

}  // namespace brimlode::cloud
