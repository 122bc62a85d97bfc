// The extension's password unlock, counted against the one lockout the unlock screen counts too.
#include <chrono>
#include <optional>
#include <string>

#include "bridge/browser_bridge.h"
#include "core/service/active_vault_password_check.h"

namespace brimlode::bridge {
namespace {

using Json = nlohmann::ordered_json;
using platform::SecretBytes;
using namespace std::chrono_literals;

// The password parameter, wiped from the parameters; none when it is missing, empty or no text.
std::optional<SecretBytes> takePassword(Json& params) {
  const auto found = params.find("password");
  if (found == params.end() || !found->is_string()) return std::nullopt;
  SecretBytes password = SecretBytes::takeText(std::move(found->get_ref<std::string&>()));
  if (password.empty()) return std::nullopt;
  return password;
}

}  // namespace

Json BrowserBridge::lockedOutAnswer() const {
  const int64_t seconds =
      std::chrono::floor<std::chrono::seconds>(lockout_->remaining().value_or(0us)).count();
  return Json{
      {"success", false},
      {"error", "Zu viele Fehlversuche. Gesperrt für " + std::to_string(seconds) + " Sekunden."},
      {"lockedOut", true},
      {"retryAfterSeconds", seconds}};
}

platform::Task<Json> BrowserBridge::unlock(std::shared_ptr<BridgeConnection> connection,
                                           Params params) {
  std::optional<SecretBytes> password = takePassword(params);
  // Requests that overlap wait their turn and see the lockout as the attempts before left it.
  platform::Task<Json> attempt =
      passwordAttempts_.run([this, connection, password = std::move(password)]() mutable {
        return attemptUnlock(connection, std::move(password));
      });
  co_return co_await attempt;
}

platform::Task<Json> BrowserBridge::attemptUnlock(std::shared_ptr<BridgeConnection> connection,
                                                  std::optional<SecretBytes> password) {
  core::UnlockLockout& lockout = *lockout_;
  if (lockout.isLockedOut()) co_return lockedOutAnswer();
  if (!password) throw BridgeError("Passwort fehlt");
  const platform::WeakLivenessToken alive = liveness_.weak();
  bool opened = false;
  try {
    opened = co_await passwordOpens(std::move(*password));
  } catch (...) {
    // Whatever failed counts as a wrong password.
  }
  if (!opened) {
    lockout.recordFailure();
    const int failures = lockout.failedAttempts();
    co_return Json{{"success", false},
                   {"error", "Falsches Passwort"},
                   {"attemptsLeft", failures < core::kUnlockFailuresBeforeLockout
                                        ? core::kUnlockFailuresBeforeLockout - failures
                                        : 0}};
  }
  co_await lockout.recordSuccess();
  if (alive.alive()) {
    touch();
    authorize(connection);
  }
  co_return Json{{"success", true}};
}

platform::Task<bool> BrowserBridge::passwordOpens(SecretBytes password) {
  // An open that fails wipes the keys of the vault it tried: while the vault is unlocked the
  // password is only checked against it, and the session stays as it is.
  if (vault_->isUnlocked()) {
    const core::PasswordKeyCheck check =
        co_await core::checkActiveVaultPassword(*vault_, password, "Tresor ist gesperrt");
    co_return check == core::PasswordKeyCheck::opens;
  }
  co_await vault_->unlockWithPassword(std::move(password));
  co_return true;
}

}  // namespace brimlode::bridge
