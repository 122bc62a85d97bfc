// The bridge's session: the gate of the data actions and the expiry after 15 minutes without
// bridge use.
#include <chrono>
#include <exception>

#include "bridge/browser_bridge.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::bridge {
namespace {

using namespace std::chrono_literals;

// 900 s in microseconds, the unit of clock_.nowMicros(). expireSession() reports the same limit as
// 15 minutes, so the two change together.
constexpr int64_t kIdleMicros = 900'000'000;
// The timer may notice the expiry up to about a minute late; checkSession() therefore tests
// isIdle() itself on each data action.
constexpr std::chrono::milliseconds kIdleCheckPeriod = 60s;

const platform::Logger& logger() {
  static const platform::Logger instance("BrowserBridge");
  return instance;
}

}  // namespace

bool BrowserBridge::isIdle() const {
  // False while no use is recorded, and still false at exactly 900 s.
  return lastActivityMicros_ && clock_.nowMicros() - *lastActivityMicros_ > kIdleMicros;
}

void BrowserBridge::checkSession(const std::shared_ptr<BridgeConnection>& connection) {
  if (vault_->state() != core::VaultState::unlocked || !vault_->vaultData()) {
    throw BridgeError("Tresor ist gesperrt");
  }
  if (isIdle()) {
    vault_->lockAll();
    throw BridgeError("Sitzung abgelaufen \u2014 App erneut entsperren");
  }
  if (!isAuthorized(connection)) throw BridgeError("Verbindung erfordert erneute Entsperrung");
  touch();
}

void BrowserBridge::startIdleTimer() {
  idleTimer_ = timers_.startPeriodic(kIdleCheckPeriod, [this] {
    if (isIdle()) expireSession();
  });
}

void BrowserBridge::expireSession() {
  try {
    vault_->lockAll();
  } catch (...) {
    logger().warning("vault.lockAll() failed during session expiry: " +
                     platform::describeException(std::current_exception()));
  }
  broadcast("sessionExpired", {{"reason", "idle_timeout"}, {"timeoutMinutes", 15}}, false);
  // The list is emptied before the sockets close, so a remove() that runs during the loop cannot
  // change the vector being walked.
  const auto connections = std::move(connections_);
  connections_.clear();
  authorized_.clear();
  for (const auto& connection : connections) connection->socket->close(1000, "Session expired");
  // With no recorded use the next timer tick does not expire again, and a new connection is not
  // admitted as recently active.
  lastActivityMicros_.reset();
  notify();
}

}  // namespace brimlode::bridge
