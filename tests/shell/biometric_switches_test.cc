#include <gtest/gtest.h>

#include "core/records/exceptions.h"
#include "shell/biometric_settings_actions.h"
#include "shell/biometric_wizard_switch.h"
#include "tests/platform/secure_storage_contract.h"
#include "tests/shell/unlock_sequences_test_fixture.h"

namespace brimlode::shell {
namespace {

using namespace brimlode::core;

using platform::LocalAuthenticationError;
using testing::readAllTexts;
using testing::runUntilComplete;
using Entries = std::map<std::string, std::string>;

struct FakeSettings final : BiometricSettingsHost {
  void setBiometricEnabled(bool value) override { enabled = value; }
  void setBiometricLoading(bool value) override { loadingChanges.push_back(value); }
  void setBiometricProbeResult(bool isAvailable, bool isEnabled, bool failed) override {
    probe = {isAvailable, isEnabled, failed};
  }
  std::optional<bool> enabled;
  std::vector<bool> loadingChanges;
  std::optional<std::tuple<bool, bool, bool>> probe;
};

struct FakeWizard final : BiometricWizardHost {
  void setBiometricSwitch(bool on) override { switchOn = on; }
  void showErrorSnack(std::string text) override { snacks.push_back(std::move(text)); }
  std::optional<bool> switchOn;
  std::vector<std::string> snacks;
};

class BiometricSwitchesTest : public testing::UnlockSequencesTest {
 protected:
  void toggle(bool on) {
    runUntilComplete(toggleBiometricUnlock(on, biometrics_, vault_, settings_, shown_.weak()));
  }

  FakeSettings settings_;
  FakeWizard wizard_;
  platform::LivenessToken shown_;
};

TEST_F(BiometricSwitchesTest, SettingsSwitchOnWhileNoVaultIsUnlockedDoesNothing) {
  toggle(true);
  EXPECT_TRUE(localAuth_.reasons().empty());
  EXPECT_EQ(settings_.enabled, std::nullopt);
  EXPECT_EQ(readAllTexts(storage_), Entries{});
}

TEST_F(BiometricSwitchesTest, SettingsSwitchOnStoresTheSingleKeyAndEveryUnlockedVaultsKey) {
  vault_.passwordKey = "key-a";
  vault_.unlockedKeys = {{"vault-a", "key-a"}, {"vault-b", "key-b"}};
  localAuth_.setAnswer(false);
  toggle(true);
  EXPECT_EQ(settings_.enabled, std::nullopt);
  EXPECT_EQ(readAllTexts(storage_), Entries{});

  localAuth_.setAnswer(true);
  toggle(true);
  EXPECT_EQ(settings_.enabled, true);
  EXPECT_EQ(
      readAllTexts(storage_),
      (Entries{{"brimlode_biometric_enabled", "true"},
               {"brimlode_biometric_key", "a2V5LWE="},
               {"brimlode_biometric_keys", R"({"vault-a":"a2V5LWE=","vault-b":"a2V5LWI="})"}}));

  toggle(false);
  EXPECT_EQ(settings_.enabled, false);
  EXPECT_EQ(readAllTexts(storage_), (Entries{{"brimlode_biometric_enabled", "false"}}));
}

TEST_F(BiometricSwitchesTest, SettingsSwitchPassesFailuresToTheCaller) {
  vault_.passwordKey = "key-a";
  localAuth_.setDeviceSupported(false);
  EXPECT_THROW(toggle(true), BiometricException);
}

TEST_F(BiometricSwitchesTest, ProbeMarksLoadingAndStoresWhatItFound) {
  enableBiometrics();
  runUntilComplete(probeBiometricAvailability(biometrics_, settings_, shown_.weak()));
  EXPECT_EQ(settings_.loadingChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(settings_.probe, std::make_tuple(true, true, false));

  storage_.setAvailable(false);
  runUntilComplete(probeBiometricAvailability(biometrics_, settings_, shown_.weak()));
  EXPECT_EQ(settings_.loadingChanges, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(settings_.probe, std::make_tuple(false, false, true));
}

TEST_F(BiometricSwitchesTest, WizardSwitchTurnsOnOnlyAfterAuthentication) {
  localAuth_.setAnswer(false);
  runUntilComplete(onBiometricToggle(true, biometrics_, wizard_, shown_.weak()));
  EXPECT_EQ(wizard_.switchOn, std::nullopt);

  localAuth_.setAnswer(true);
  runUntilComplete(onBiometricToggle(true, biometrics_, wizard_, shown_.weak()));
  EXPECT_EQ(wizard_.switchOn, true);
  EXPECT_EQ(localAuth_.reasons().back(), "Biometrie für Brimlode aktivieren");
  // The proof of this authentication is what creating the first vault uses up.
  EXPECT_NE(biometrics_.freshAuthProof(), nullptr);

  runUntilComplete(onBiometricToggle(false, biometrics_, wizard_, shown_.weak()));
  EXPECT_EQ(wizard_.switchOn, false);

  localAuth_.setError(LocalAuthenticationError("NotAvailable", "x"));
  runUntilComplete(onBiometricToggle(true, biometrics_, wizard_, shown_.weak()));
  EXPECT_EQ(wizard_.snacks, std::vector<std::string>{"Biometrie-Aktivierung fehlgeschlagen."});
  EXPECT_EQ(wizard_.switchOn, false);
}

}  // namespace
}  // namespace brimlode::shell
