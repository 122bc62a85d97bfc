/*
 * Gives restore tests a complete local device around restoreAndUnlockFlow: real vault and
 * biometric services over fakes, a recording wizard screen and dialogs with a preset answer. A
 * test class derives from RestoreNeighbours and supplies the sync service. It prepares vault files
 * and registry text as the cloud's content, sets the screen's password and the dialogs' answer,
 * and calls runFlow(). Afterwards it reads the recorded screen state, the questions asked and the
 * local registry.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/restore_and_unlock_flow.h"
#include "core/biometric/biometric_service.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_storage.h"
#include "platform/async/liveness_token.h"
#include "platform/fake_local_authentication.h"
#include "platform/memory_secure_storage.h"
#include "shell/confirmation_dialogs.h"
#include "tests/cloud/remote_vaults.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/recording_autofill.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::cloud {

// The wizard's restore step as the flow sees it: the typed password, what the flow set.
class RecordingRestoreScreen final : public RestoreStepScreen {
 public:
  platform::WeakLivenessToken shown() const override { return alive.weak(); }
  platform::SecretBytes enteredPassword() const override {
    return platform::SecretBytes::fromText(password);
  }
  // Empties the very string that enteredPassword() reads, so a later read gives an empty password.
  void clearPassword() override { password.clear(); }
  void setRestoring(bool on) override {
    restoring = on;
    // Counts starts only, so a test can still tell that a restore began after the flag has gone
    // back to false.
    if (on) ++restoringStarts;
  }
  void setRestoreError(std::optional<std::string> text) override { error = std::move(text); }
  bool biometricAvailable() const override { return biometrics; }

  platform::LivenessToken alive;
  std::string password;
  bool biometrics = false;
  bool restoring = false;
  int restoringStarts = 0;
  std::optional<std::string> error;
};

// Answers every confirmation with `answer` and keeps what it was asked.
class AnsweringDialogs final : public shell::ConfirmationDialogs {
 public:
  platform::Task<std::optional<bool>> confirm(shell::ConfirmationDialog dialog) override {
    asked.push_back(dialog);
    co_return answer;
  }
  // Tests may change this before the flow runs; nullopt is a third reply besides yes and no.
  std::optional<bool> answer = true;
  std::vector<shell::ConfirmationDialog> asked;
};

// A real vault service and biometric service (fake local authentication, secure storage in
// memory) in a temporary home on the test's virtual clock, and what another device left in the
// cloud: vault files made by the program with kMasterPassword.
class RestoreNeighbours {
 protected:
  // Both arguments are kept as references, so the clock and the store must outlive this object.
  explicit RestoreNeighbours(testing::VirtualClock& clock, platform::SecureStorage& store)
      : time_(clock), keys_(store) {}

  // Used for vault_ and for the other device's service alike, so both work with the same
  // preferences and secure storage.
  core::VaultServiceDependencies dependencies() {
    return {.clipboard = clipboard_,
            .autofill = autofill_,
            .timers = time_,
            .preferences = preferences_,
            .newKdfConfig = &testing::cheapKdfConfig,
            .secureStorage = &keys_};
  }

  // Empties the local vault folder when done, so call it before the test creates vaults of its
  // own.
  std::vector<std::string> vaultsOfAnotherDevice(size_t count) {
    return testing::vaultsOfAnotherDevice(dependencies(), preferences_, count);
  }
  // The same vault file as a shared one (version 2 with a member slot).
  static std::string asSharedFile(const std::string& personal) {
    core::VaultFile file = core::VaultFile::fromJsonText(personal);
    file.version = 2;
    file.isShared = true;
    core::VaultMember owner{.email = "owner@example.org", .role = core::VaultMemberRole::owner};
    // The owner's slot takes over the wrapped key and the KDF settings unchanged, so the same
    // master password still fits it. The file passed in must have all three wrapped-key values,
    // since they are dereferenced unchecked.
    owner.wrappedVaultKey = *file.wrappedVaultKey;
    owner.wrappingIv = *file.wrappingIv;
    owner.wrappingTag = *file.wrappingTag;
    owner.kdf = file.kdf;
    file.members.emplace();
    (*file.members)["u1"] = owner;
    return file.toJsonText();
  }

  // Takes pairs of id and name. With {"default", "Privat"} and {"V2", "Firma"} only the first
  // record gets isDefault true.
  static std::string registryText(const std::vector<std::pair<std::string, std::string>>& vaults) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [id, name] : vaults) {
      list.push_back({{"id", id},
                      {"name", name},
                      {"createdAt", "2026-05-01T10:00:00.000"},
                      {"isDefault", id == "default"},
                      {"isShared", false}});
    }
    return nlohmann::ordered_json{{"vaults", list}}.dump();
  }

  // The local registry: id → name, and the id of the default record.
  std::map<std::string, std::string> localNames() const {
    std::map<std::string, std::string> names;
    // Held in a variable because the loop runs over a reference into it; a temporary could be gone
    // before the first pass.
    const nlohmann::json registry = localRegistry();
    for (const auto& vault : registry["vaults"]) names[vault["id"]] = vault["name"];
    return names;
  }
  nlohmann::json localRegistry() const {
    return nlohmann::json::parse(testing::readFileText(core::vaultDirectory() / "vaults.json"));
  }
  // Lets a test ask whether the registry exists before localRegistry() reads and parses it.
  bool hasLocalRegistry() const {
    return std::filesystem::exists(core::vaultDirectory() / "vaults.json");
  }

  RestoreFlowServices flowServices() {
    return {.sync = sync(), .vault = vault_, .biometric = biometric_, .dialogs = &dialogs_};
  }
  void runFlow() { testing::runUntilComplete(restoreAndUnlockFlow(flowServices(), screen_)); }
  // Supplied by the derived test class, so flowServices() and runFlow() must not be called from
  // this class's constructor.
  virtual SyncService& sync() = 0;
  virtual ~RestoreNeighbours() = default;

  // The order of these members matters: preferences_ takes its path from home_, clipboard_ needs
  // system_, biometric_ needs authentication_, and vault_ is built from several of them through
  // dependencies().
  testing::VirtualClock& time_;
  platform::SecureStorage& keys_;
  testing::TempHome home_;
  testing::FakeClipboard system_;
  core::SecureClipboard clipboard_{system_, time_};
  testing::RecordingAutofill autofill_;
  platform::Preferences preferences_{home_.dataHome() / "preferences.json"};
  platform::FakeLocalAuthentication authentication_;
  core::BiometricService biometric_{authentication_, keys_, time_};
  core::VaultService vault_{dependencies()};
  RecordingRestoreScreen screen_;
  AnsweringDialogs dialogs_;
};

}  // namespace brimlode::cloud
