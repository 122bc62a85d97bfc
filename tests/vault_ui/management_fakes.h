/*
 * Replaces the page and the sheet that the vault-management flows act on, so these run without a
 * window. Both fakes write into a list that belongs to the test and must outlive them; given the
 * same list, they show the order of calls across both. The dialogs answer at once from fields set
 * beforehand, and an unset field gives an empty answer.
 */
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/records/enumerations.h"
#include "platform/async/liveness_token.h"
#include "vault_ui/vault_management_screens.h"

namespace brimlode::vault_ui {

using Events = std::vector<std::string>;

// Tests build their expected event with the same function that FakeScreen records with, so both
// sides share one format.
inline std::string snack(core::SnackType type, int64_t seconds, const std::string& message) {
  return "snack " + std::string(core::enumName(type)) + " " + std::to_string(seconds) + "s " +
         message;
}

// Fakes of the sheet and of the page under it for the vault-management tests.

// The page under the sheet; it writes what the handlers do to it into `events`.
class FakeScreen final : public ManagementScreen {
 public:
  explicit FakeScreen(Events& events) : events_(events) {}
  platform::WeakLivenessToken shown() const override { return liveness.weak(); }
  void setBusy(bool busy) override { events_.push_back(busy ? "busy" : "not busy"); }
  void replaceRouteStack(const std::string& route) override { events_.push_back("route " + route); }
  void showSnack(const std::string& message, core::SnackType type,
                 std::chrono::milliseconds duration) override {
    // Whole seconds are kept: 4000 ms gives 4, and so would 4500 ms.
    events_.push_back(snack(type, duration.count() / 1000, message));
  }
  platform::LivenessToken liveness;

 private:
  Events& events_;
};

class FakeSheet final : public ManageVaultsSheet {
 public:
  explicit FakeSheet(Events& events) : events_(events) {}
  platform::WeakLivenessToken shown() const override { return liveness.weak(); }
  platform::Task<std::optional<CreateVaultChoice>> showCreateVaultDialog() override {
    events_.push_back("create dialog");
    // Revoked before the answer is returned, so the flow resumes with a choice in hand while the
    // screen is already gone.
    if (screenLeavesDuringDialog) screenLeavesDuringDialog->revoke();
    co_return createChoice;
  }
  platform::Task<std::optional<std::string>> showRenameVaultDialog(
      const core::VaultMeta& vault) override {
    events_.push_back("rename dialog " + vault.name);
    co_return renameAnswer;
  }
  void closeDeleteDialog() override { events_.push_back("delete dialog closed"); }
  void closeSheet() override { events_.push_back("sheet closed"); }
  void refresh() override { events_.push_back("refresh"); }

  platform::LivenessToken liveness;
  std::optional<CreateVaultChoice> createChoice;
  std::optional<std::string> renameAnswer;
  // Not owned. Null leaves the screen alone; otherwise the token must live until the dialog has
  // answered.
  platform::LivenessToken* screenLeavesDuringDialog = nullptr;

 private:
  Events& events_;
};

}  // namespace brimlode::vault_ui
