#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/crypto/vault_kdf_config.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/recording_autofill.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::testing {

inline const std::string kMasterPassword = "Korrekt-Pferd-Batterie-Heftklammer";

// Fresh parameters at the smallest cost the key derivation accepts.
inline core::VaultKdfConfig cheapKdfConfig() {
  core::VaultKdfConfig config = core::VaultKdfConfig::createDefault();
  config.memory = 16384;
  config.iterations = 1;
  config.parallelism = 1;
  return config;
}

// What a vault service works with in tests: a temporary home, the virtual clock, fakes of the
// system clipboard and of autofill, and preferences in the home.
struct VaultServiceNeighbours {
  core::VaultServiceDependencies dependencies() {
    return {.clipboard = clipboard_,
            .autofill = autofill_,
            .timers = clock_,
            .preferences = preferences_,
            .newKdfConfig = [this] {
              // Called while an operation runs between its waits: lets a test act right there.
              if (onNewKdfConfig) std::exchange(onNewKdfConfig, nullptr)();
              return cheapKdfConfig();
            }};
  }

  // Runs once, at the next time the service asks for fresh KDF parameters.
  std::function<void()> onNewKdfConfig;

  TempHome home_;
  VirtualClock clock_;
  FakeClipboard system_;
  core::SecureClipboard clipboard_{system_, clock_};
  RecordingAutofill autofill_;
  platform::Preferences preferences_{home_.dataHome() / "preferences.json"};
};

// A vault service on its neighbours, with the virtual clock as the current clock.
class VaultServiceTest : public ::testing::Test, protected VaultServiceNeighbours {
 protected:
  VaultServiceTest() { platform::setCurrentClock(&clock_); }
  ~VaultServiceTest() override { platform::setCurrentClock(nullptr); }

  std::unique_ptr<core::VaultService> makeService() {
    return std::make_unique<core::VaultService>(dependencies());
  }

  void createVault(const std::string& password = kMasterPassword) {
    runUntilComplete(service_->createVault(platform::SecretBytes::fromText(password)));
  }

  // The service's internal steps.
  core::VaultServiceInternals internals() { return core::VaultServiceInternals(*service_); }

  void save() { runUntilComplete(internals().saveVault()); }

  std::unique_ptr<core::VaultService> service_ = makeService();
};

}  // namespace brimlode::testing
