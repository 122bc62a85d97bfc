#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/biometric/biometric_service.h"
#include "core/service/vault_service.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/async/liveness_token.h"
#include "platform/fake_local_authentication.h"
#include "platform/memory_secure_storage.h"
#include "shell/app_services.h"
#include "shell/theme_settings.h"
#include "shell/unlock_session.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/fakes/counting_sync.h"
#include "tests/fakes/fake_app_lifecycle.h"
#include "tests/fakes/fixed_crash_reporting.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// The root's services around a real vault service in a temporary home, on the virtual clock, with
// fake local authentication and secure storage in memory.
struct UnlockScreenServices : VaultServiceNeighbours {
  UnlockScreenServices() { platform::setCurrentClock(&clock_); }
  ~UnlockScreenServices() {
    drainMainContext();
    platform::setCurrentClock(nullptr);
  }

  // A first vault, made by an earlier run, and the service started on it: locked. Its password
  // is kMasterPassword.
  void createLockedVault() {
    {
      core::VaultService earlierRun(dependencies());
      runUntilComplete(earlierRun.initialize());
      runUntilComplete(earlierRun.createVault(platform::SecretBytes::fromText(kMasterPassword)));
      earlierRun.lockAll();
    }
    runUntilComplete(vault_.initialize());
  }
  // Biometric unlock on, with the keys of the vaults that kMasterPassword opens.
  void storeBiometricKeysOfTheVault() {
    runUntilComplete(vault_.unlockWithPassword(platform::SecretBytes::fromText(kMasterPassword)));
    runUntilComplete(vault_.waitForBackgroundUnlock());
    writeText(storage_, core::kBiometricEnabledKey, "true");
    runUntilComplete(biometric_.storeBiometricKeys(vault_.unlockedPasswordKeys()));
    vault_.lockAll();
  }

  platform::MemorySecureStorage storage_;
  platform::FakeLocalAuthentication authentication_;
  core::BiometricService biometric_{authentication_, storage_, clock_};
  core::UnlockLockout lockout_{storage_, clock_, clock_};
  CountingSync sync_;
  FakeAppLifecycle lifecycle_;
  shell::ThemeSettings theme_{preferences_};
  core::VaultService vault_{dependencies()};
  shell::UnlockSession unlockSession_{vault_};
  FixedCrashReporting crashReporting_;
  shell::AppServices services_{vault_,   biometric_,     sync_,           theme_,
                               lockout_, unlockSession_, clipboard_,      preferences_,
                               clock_,   clock_,         crashReporting_, lifecycle_};
};

}  // namespace brimlode::testing
