/*
 * Switches biometric unlock on or off and probes its state for the settings page. Turning it on
 * goes in a fixed order: copy the password key, enable with it, then store the keys of the
 * unlocked vaults, and only then does the switch move. The page may go while a coroutine is
 * suspended, so the liveness token is asked after the awaits and before the host is called.
 */
#include "shell/biometric_settings_actions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/brimlode_exception.h"
#include "platform/logger.h"

namespace brimlode::shell {

using platform::Task;
using platform::WeakLivenessToken;

namespace {

// The type of the exception being handled: our own exceptions' type name, else the demangled
// C++ type.
std::string currentErrorType() {
  // The bare rethrow needs an exception in flight: called outside a catch block it would end the
  // program through std::terminate.
  try {
    throw;
  } catch (const platform::BrimlodeException& error) {
    return error.typeName();
  } catch (const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; when it
    // fails, the mangled name is returned.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : mangled;
  } catch (...) {
    return "unknown";
  }
}

}  // namespace

Task<void> toggleBiometricUnlock(bool on, core::BiometricService& biometrics,
                                 core::VaultUnlockAccess& vault, BiometricSettingsHost& host,
                                 WeakLivenessToken settingsShown) {
  if (!on) {
    co_await biometrics.disableBiometricUnlock();
    if (settingsShown.alive()) host.setBiometricEnabled(false);
    co_return;
  }
  std::optional<platform::SecretBytes> key = vault.passwordKeyCopy();
  if (!key) co_return;
  bool enabled = co_await biometrics.enableBiometricUnlock(*key);
  if (!enabled) co_return;
  core::BiometricKeyMap keys = vault.unlockedPasswordKeys();
  if (!keys.empty()) co_await biometrics.storeBiometricKeys(keys);
  if (settingsShown.alive()) host.setBiometricEnabled(true);
}

Task<void> probeBiometricAvailability(core::BiometricService& biometrics,
                                      BiometricSettingsHost& host,
                                      WeakLivenessToken settingsShown) {
  host.setBiometricLoading(true);
  co_await checkBiometricAvailability(biometrics, host, settingsShown);
  if (settingsShown.alive()) host.setBiometricLoading(false);
}

Task<void> checkBiometricAvailability(core::BiometricService& biometrics,
                                      BiometricSettingsHost& host,
                                      WeakLivenessToken settingsShown) {
  bool available = false;
  bool enabled = false;
  bool failed = false;
  try {
    available = co_await biometrics.isAvailable();
    enabled = co_await biometrics.isBiometricUnlockEnabled();
  } catch (...) {
    platform::Logger("SettingsScreen")
        .warning("_checkBiometric: probe failed (" + currentErrorType() + ")");
    // Reset both, since isAvailable() may already have given true before the second call threw.
    available = false;
    enabled = false;
    failed = true;
  }
  if (settingsShown.alive()) host.setBiometricProbeResult(available, enabled, failed);
}

}  // namespace brimlode::shell
