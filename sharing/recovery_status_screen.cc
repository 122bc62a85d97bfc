/*
 * Starts a recovery with the emergency service and follows its status by polling. start() stores
 * the request id and sets the first timer; each poll() that still finds "pending", or fails, sets
 * the next one, so no two waits overlap. Changes that the view shows go through change(), which
 * drops them once the screen is closed. After each await the coroutines check that the screen
 * still exists before they touch a member.
 */
#include "sharing/recovery_status_screen.h"

#include <algorithm>

#include "core/records/exceptions.h"
#include "platform/async/spawn.h"
#include "platform/logger.h"
#include "sharing/emergency_error.h"

namespace brimlode::sharing {

namespace {

using namespace std::chrono_literals;

const platform::Logger kLog("RecoveryStatusView");

// A missing or null field, or data that is no object, gives nothing. Other values than strings
// come as their JSON text, so the number 42 becomes "42".
std::optional<std::string> textField(const nlohmann::json& data, const char* key) {
  if (!data.is_object()) return std::nullopt;
  const auto found = data.find(key);
  if (found == data.end() || found->is_null()) return std::nullopt;
  if (found->is_string()) return found->get<std::string>();
  return found->dump();
}

// The fraction is cut off: 48.9 gives 48. The string "48" is no number and gives nothing.
std::optional<int64_t> wholeField(const nlohmann::json& data, const char* key) {
  if (!data.is_object()) return std::nullopt;
  const auto found = data.find(key);
  if (found == data.end() || !found->is_number()) return std::nullopt;
  return static_cast<int64_t>(found->get<double>());
}

// The part of the diagnostic before its first colon; without a colon find() returns npos and the
// whole text stays.
std::string failureTypeName(const std::exception_ptr& failure) {
  const std::string diagnostic = emergencyFailureDiagnostic(failure);
  return diagnostic.substr(0, diagnostic.find(':'));
}

}  // namespace

RecoveryStatusScreen::RecoveryStatusScreen(shell::ScreenContext context, platform::Timers& timers,
                                           std::unique_ptr<EmergencyService> service,
                                           std::optional<std::string> token)
    : context_(std::move(context)),
      timers_(timers),
      service_(std::move(service)),
      token_(std::move(token)) {}

// No failure gives 20 s, one 40 s, two 80 s. Negative counts are sorted out first because shifting
// by them is undefined.
std::chrono::milliseconds RecoveryStatusScreen::pollDelay(int failures) {
  // 2^failures held to 1..4; from two failures on the factor is 4 anyway.
  const int64_t factor = failures < 0 || failures > 63 ? 1 : int64_t{1} << std::min(failures, 2);
  return std::clamp<std::chrono::milliseconds>(20s * factor, 20s, 80s);
}

// A step that comes too late is dropped, not kept for later, so code after change() must not count
// on its effect.
void RecoveryStatusScreen::change(const std::function<void()>& step) {
  if (!closed_ && context_.shown()) state_.update(step);
}

// May run twice, since the destructor calls it as well. The flag is set first, so that a coroutine
// resuming later finds the screen closed.
void RecoveryStatusScreen::close() {
  if (closed_) return;
  closed_ = true;
  pollTimer_.cancel();
  service_->close();
}

platform::Task<void> RecoveryStatusScreen::start() {
  if (closed_) co_return;
  change([&] { notice_.reset(); });
  if (!token_) {
    change([&] { notice_ = kSecondDeviceNotice; });
    co_return;
  }
  // Taken before the await, as the screen can be destroyed while the request runs.
  const platform::WeakLivenessToken alive = context_.liveness();
  nlohmann::json data;
  std::exception_ptr failure;
  try {
    data = co_await service_->requestRecovery(*token_);
  } catch (...) {
    failure = std::current_exception();
  }
  // The order matters: closed_ is a member and may be read only when the screen is still alive.
  if (!alive.alive() || closed_) co_return;
  if (failure) {
    std::string text = "Ein unerwarteter Fehler ist aufgetreten.";
    try {
      std::rethrow_exception(failure);
    } catch (const core::EmergencyServiceException& e) {
      text = e.message();
    } catch (...) {
    }
    change([&] { notice_ = std::move(text); });
    co_return;
  }
  // The failure count goes back to 0 before schedulePoll() reads it, so the first poll comes after
  // 20 s.
  change([&] {
    requestId_ = textField(data, "id");
    waitHours_ = wholeField(data, "waitHours");
    expiresAt_ = textField(data, "expiresAt");
    status_ = "pending";
    failures_ = 0;
  });
  schedulePoll();
}

void RecoveryStatusScreen::schedulePoll() {
  if (closed_) return;
  // A new schedule replaces the one before.
  pollTimer_ = timers_.startOneShot(pollDelay(failures_), [this] { platform::spawn(poll()); });
}

platform::Task<void> RecoveryStatusScreen::poll() {
  // The timer has fired; clearing the handle makes pollScheduled() false while the request runs.
  pollTimer_ = {};
  if (closed_ || !token_ || !requestId_) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  nlohmann::json data;
  std::exception_ptr failure;
  try {
    data = co_await service_->fetchRecoveryStatus(*token_, *requestId_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive() || closed_) co_return;
  if (failure) {
    const int failures = failures_ + 1;
    kLog.warning("Recovery-Status-Polling fehlgeschlagen (" + std::to_string(failures) +
                 " in Folge): " + failureTypeName(failure));
    change([&] {
      failures_ = failures;
      if (failures_ >= 3) notice_ = kPollFailingNotice;
    });
    schedulePoll();
    co_return;
  }
  const std::string status = textField(data, "status").value_or("");
  change([&] { failures_ = 0; });
  if (status == "pending") {
    schedulePoll();
    co_return;
  }
  // A start() during the await can have set a new timer.
  pollTimer_.cancel();
  change([&] {
    status_ = status;
    // This prefix is that of kPollFailingNotice; other notices stay.
    if (notice_ && notice_->starts_with("Status-Prüfung")) notice_.reset();
  });
}

}  // namespace brimlode::sharing
