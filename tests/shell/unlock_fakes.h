/*
 * Stands in for the two sides an unlock sequence talks to: the vault service and the screen. Each
 * request is written to a public member that a test reads afterwards, and the answers come from
 * members that the test sets beforehand. Secrets are kept as plain text here, so that expectations
 * can compare them with string literals. Waiting goes through the virtual clock, which lets a test
 * look at the state in the middle of an unlock.
 */
#pragma once

#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/unlock/vault_unlock_access.h"
#include "shell/unlock_screen_host.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::testing {

// Inverse of keyTexts; the ids are unique in the source map, so no entry is dropped.
inline core::BiometricKeyMap keyMap(const std::map<std::string, std::string>& texts) {
  core::BiometricKeyMap keys;
  for (const auto& [id, text] : texts) keys.emplace(id, platform::SecretBytes::fromText(text));
  return keys;
}

inline std::map<std::string, std::string> keyTexts(const core::BiometricKeyMap& keys) {
  std::map<std::string, std::string> texts;
  for (const auto& [id, key] : keys) texts.emplace(id, secretText(key));
  return texts;
}

// A vault service for the unlock sequences: records what it was asked, fails with the exception
// a test set, and takes the time a test set on the virtual clock.
class FakeVaultUnlock final : public core::VaultUnlockAccess {
 public:
  explicit FakeVaultUnlock(VirtualClock& clock) : clock_(clock) {}

  // The password is recorded before the first wait, so a test sees the request while the unlock is
  // still pending and also when it fails.
  platform::Task<void> unlockWithPassword(platform::SecretBytes password) override {
    passwords.push_back(secretText(password));
    co_await answerUnlock();
  }
  platform::Task<void> unlockWithStoredKeys(core::BiometricKeyMap keys) override {
    storedKeyMaps.push_back(keyTexts(keys));
    co_await answerUnlock();
  }
  platform::Task<void> unlockWithStoredKey(platform::SecretBytes key,
                                           std::optional<std::string> memberKey) override {
    // The member key is kept as an optional, so a call without one differs from a call with an
    // empty one.
    storedKeys.emplace_back(secretText(key), memberKey);
    co_await answerUnlock();
  }
  // Takes its own time and ignores `unlockFailure`, so a failed unlock and a slow background
  // unlock can be set up independently.
  platform::Task<void> waitForBackgroundUnlock() override {
    co_await takeTime(backgroundUnlockTime);
  }
  // Built from the test's map on each call, whether or not an unlock has taken place.
  core::BiometricKeyMap unlockedPasswordKeys() const override { return keyMap(unlockedKeys); }
  std::optional<platform::SecretBytes> passwordKeyCopy() const override {
    if (!passwordKey) return std::nullopt;
    return platform::SecretBytes::fromText(*passwordKey);
  }
  std::optional<std::string> currentVaultId() const override { return currentId; }
  std::optional<std::string> currentVaultUserId() const override { return currentUserId; }

  // Null means success. The exception stays set after it was thrown, so later unlocks fail too
  // until the test clears it.
  std::exception_ptr unlockFailure;
  std::chrono::milliseconds unlockTime{0};
  std::chrono::milliseconds backgroundUnlockTime{0};
  std::map<std::string, std::string> unlockedKeys;
  std::optional<std::string> passwordKey;
  std::optional<std::string> currentId = "vault-a";
  std::optional<std::string> currentUserId;

  std::vector<std::string> passwords;
  std::vector<std::map<std::string, std::string>> storedKeyMaps;
  std::vector<std::pair<std::string, std::optional<std::string>>> storedKeys;

 private:
  // Every unlock takes `unlockTime`, then throws `unlockFailure` when one is set.
  platform::Task<void> answerUnlock() {
    // The wait comes first, so a failing unlock is busy for just as long as a successful one, and
    // a failure set during the wait still counts.
    co_await takeTime(unlockTime);
    if (unlockFailure) std::rethrow_exception(unlockFailure);
  }
  // No time at all completes at once, without the clock.
  platform::Task<void> takeTime(std::chrono::milliseconds duration) {
    // With a duration above zero the task stays suspended until the test moves the clock on.
    if (duration.count() > 0) co_await clock_.delay(duration);
  }

  // Not owned; the clock must outlive this object and its pending tasks.
  VirtualClock& clock_;
};

// The unlock screen as its sequences see it.
class FakeUnlockScreen final : public shell::UnlockScreenHost {
 public:
  bool isBusy() const override { return busy; }
  void setBusy(bool value) override { busy = value; }
  void setErrorText(std::optional<std::string> text) override { errorText = std::move(text); }
  void clearPasswordField() override { ++fieldClears; }
  void startShake() override { ++shakes; }
  void hideBiometricButton() override { biometricButtonHidden = true; }

  bool busy = false;
  std::optional<std::string> errorText;
  // Counters instead of flags, so a test can tell one call from two.
  int fieldClears = 0;
  int shakes = 0;
  bool biometricButtonHidden = false;
};

}  // namespace brimlode::testing
