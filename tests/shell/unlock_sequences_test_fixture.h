#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/biometric/biometric_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/liveness_token.h"
#include "platform/async/spawn.h"
#include "platform/fake_local_authentication.h"
#include "platform/memory_secure_storage.h"
#include "tests/shell/unlock_fakes.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::testing {

// One shown unlock screen over the fakes, on the virtual clock.
class UnlockSequencesTest : public ::testing::Test {
 protected:
  shell::UnlockScreenContext context() {
    return shell::UnlockScreenContext{vault_,   biometrics_,    screen_,
                                      lockout_, refreshStatus_, screenShown_->weak()};
  }
  // Starts the task; the returned flag turns true when it has ended (tasks that wait on the
  // virtual clock end as the test moves the clock on).
  std::shared_ptr<bool> start(platform::Task<void> task) {
    auto done = std::make_shared<bool>(false);
    platform::spawn(
        [](platform::Task<void> inner, std::shared_ptr<bool> flag) -> platform::Task<void> {
          co_await inner;
          *flag = true;
        }(std::move(task), done));
    return done;
  }
  void closeScreen() { screenShown_->revoke(); }
  void showNewScreen() {
    screen_ = FakeUnlockScreen();
    screenShown_ = std::make_unique<platform::LivenessToken>();
  }
  void enableBiometrics() {
    runUntilComplete(
        storage_.write(core::kBiometricEnabledKey, platform::SecretBytes::fromText("true")));
  }

  VirtualClock clock_;
  platform::MemorySecureStorage storage_;
  platform::FakeLocalAuthentication localAuth_;
  core::BiometricService biometrics_{localAuth_, storage_, clock_};
  FakeVaultUnlock vault_{clock_};
  FakeUnlockScreen screen_;
  core::UnlockLockout lockout_{storage_, clock_, clock_};
  shell::BiometricRefreshStatus refreshStatus_;
  std::unique_ptr<platform::LivenessToken> screenShown_ =
      std::make_unique<platform::LivenessToken>();
};

}  // namespace brimlode::testing
