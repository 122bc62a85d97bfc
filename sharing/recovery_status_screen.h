#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "sharing/emergency_service.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::sharing {

// The controller of the tab "Notfall" of "Passwort vergessen?". Locked, the program holds no
// access token, so "Recovery starten" only explains where a recovery is started. With a token it
// requests the recovery and polls its status with one one-shot timer at a time (20 s, doubled
// after each failed poll up to 80 s) until the status is no longer "pending".
class RecoveryStatusScreen {
 public:
  static constexpr char kSecondDeviceNotice[] =
      "Bitte zuerst auf einem Zweit-Gerät einloggen, dort /api/emergency/recovery/request "
      "auslösen und hier nur den Status prüfen. Selbst-Service aus Sperr-State wird in Phase 3 "
      "nachgezogen.";
  static constexpr char kPollFailingNotice[] =
      "Status-Prüfung schlägt fehl — nächste Versuche mit größerem Abstand. Prüfe die "
      "Verbindung.";

  RecoveryStatusScreen(shell::ScreenContext context, platform::Timers& timers,
                       std::unique_ptr<EmergencyService> service,
                       std::optional<std::string> token = std::nullopt);
  RecoveryStatusScreen(const RecoveryStatusScreen&) = delete;
  RecoveryStatusScreen& operator=(const RecoveryStatusScreen&) = delete;
  ~RecoveryStatusScreen() { close(); }

  // The wait before the next poll after `failures` failed polls in a row: 20 s times 2^failures,
  // the factor held to 1..4 (a count above 63 counts as 1), the result to 20..80 s.
  static std::chrono::milliseconds pollDelay(int failures);

  shell::ScreenState& state() { return state_; }
  // "intro", "pending", then the status the server ends with ("approved", "expired", ...).
  const std::string& status() const { return status_; }
  const std::optional<std::string>& notice() const { return notice_; }
  const std::optional<int64_t>& waitHours() const { return waitHours_; }
  const std::optional<std::string>& expiresAt() const { return expiresAt_; }
  int failures() const { return failures_; }
  bool pollScheduled() const { return pollTimer_.isSet(); }

  // "Recovery starten".
  platform::Task<void> start();
  platform::Task<void> poll();
  // The view goes: the timer stops and the service closes.
  void close();

 private:
  void schedulePoll();
  void change(const std::function<void()>& step);

  shell::ScreenContext context_;
  platform::Timers& timers_;
  std::unique_ptr<EmergencyService> service_;
  std::optional<std::string> token_;
  shell::ScreenState state_;
  std::string status_ = "intro";
  std::optional<std::string> notice_;
  std::optional<std::string> requestId_;
  std::optional<int64_t> waitHours_;
  std::optional<std::string> expiresAt_;
  int failures_ = 0;
  platform::TimerHandle pollTimer_;
  bool closed_ = false;
};

}  // namespace brimlode::sharing
