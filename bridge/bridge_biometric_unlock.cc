// The extension's biometric unlock: the user confirms on the program's own prompt, and the keys
// that earlier password unlocks stored open the vaults. It neither counts nor resets the one
// lockout, but waits while it runs, as the unlock screen does.
#include <optional>
#include <string>

#include "bridge/browser_bridge.h"
#include "core/envelope/vault_key_slots.h"

namespace brimlode::bridge {
namespace {

using Json = nlohmann::ordered_json;
using platform::SecretBytes;

const Json& failedAnswer() {
  static const Json answer{{"success", false}, {"error", "Biometrie fehlgeschlagen"}};
  return answer;
}

}  // namespace

platform::Task<Json> BrowserBridge::unlockBiometric(std::shared_ptr<BridgeConnection> connection,
                                                    Params /*params*/) {
  if (biometric_ == nullptr) throw BridgeError("Biometrie nicht verfügbar");
  if (lockout_->isLockedOut()) co_return lockedOutAnswer();
  const platform::WeakLivenessToken alive = liveness_.weak();
  co_await raiseWindow();
  if (!alive.alive()) co_return failedAnswer();
  bool opened = false;
  try {
    // Asks the user to authenticate; the single key of older versions comes as {"default": key}.
    std::optional<core::BiometricKeyMap> keys = co_await biometric_->loadBiometricKeys();
    if (alive.alive() && keys && !keys->empty()) {
      platform::Task<bool> open = biometricKeysOpen(std::move(*keys));
      opened = co_await open;
    }
  } catch (...) {
    // A failed authentication, an unreadable store or keys that do not open: the same answer.
  }
  if (!opened || !alive.alive()) co_return failedAnswer();
  touch();
  authorize(connection);
  co_return Json{{"success", true}};
}

platform::Task<bool> BrowserBridge::biometricKeysOpen(core::BiometricKeyMap keys) {
  const std::optional<core::VaultMeta> current = vault_->currentVault();
  const std::string currentId = current ? current->id : core::kLegacyBiometricVaultId;
  // A key that does not fit would wipe the open vault's keys: while it is unlocked the key is
  // only checked against it, and the session stays as it is.
  if (vault_->isUnlocked() && vault_->activeVaultFile()) {
    auto key = keys.find(currentId);
    if (key == keys.end()) key = keys.find(core::kLegacyBiometricVaultId);
    if (key == keys.end()) co_return false;
    co_return core::checkPasswordKey(*vault_->activeVaultFile(),
                                     current ? current->userId : std::nullopt,
                                     key->second) == core::PasswordKeyCheck::opens;
  }
  if (keys.size() == 1 && keys.contains(core::kLegacyBiometricVaultId)) {
    // The single key of older versions opens only the current vault.
    platform::Task<void> unlock = vault_->unlockWithStoredKey(
        std::move(keys.begin()->second), current ? current->userId : std::nullopt);
    co_await unlock;
  } else {
    // The current vault's key first, else any other vault's; the rest in the background.
    platform::Task<void> unlock = vault_->unlockWithStoredKeys(std::move(keys));
    co_await unlock;
  }
  co_return vault_->isUnlocked();
}

platform::Task<void> BrowserBridge::raiseWindow() {
  if (windowRaiser_ == nullptr) co_return;
  try {
    co_await windowRaiser_->raise();
  } catch (...) {
    // The prompt shows without the window in front too.
  }
}

}  // namespace brimlode::bridge
