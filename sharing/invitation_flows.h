#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/sync_service.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/secret_bytes.h"
#include "sharing/vault_key_rotation.h"
#include "shell/review_prompt.h"
#include "shell/screen_context.h"

namespace brimlode::sharing {

struct InvitationFlowServices {
  core::VaultService& vaults;
  cloud::SyncService& sync;
  VaultKeyRotation& rotation;
  shell::ReviewPrompt& review;
  platform::Timers& timers;
};

// The invitation steps of the vault sharing screen, without its views: inviting a person,
// accepting (by hand or from a link's code), rejecting, withdrawing an invitation and removing a
// member. Each reports on the window's bar through the screen's context, which shows nothing once
// the screen has gone. The lists are the screen's: incoming invitations, the open vault's
// outgoing ones and its members, each element as the cloud sent it.
class InvitationFlows {
 public:
  static constexpr std::chrono::milliseconds kStepLimit{30'000};
  static constexpr std::chrono::milliseconds kWarningDuration{6000};

  InvitationFlows(shell::ScreenContext context, InvitationFlowServices services)
      : context_(std::move(context)), services_(services) {}

  // The sender the invite dialog offers: the signed-in account's e-mail, else the owner e-mail of
  // the open vault's record, else empty.
  std::string knownSenderEmail() const;

  // Makes an invitation of the open vault for the recipient and hands it to the cloud (the own
  // cloud: shareVault; another provider: the invitation e-mail, whose failure is only logged).
  // Gives the code for the invite-code dialog while the screen is still shown; none after a
  // failure, which the bar reports.
  platform::Task<std::optional<std::string>> createInvitation(std::string recipientEmail,
                                                              std::string senderEmail);

  // Joins the invitation's vault with the code and the master password and, with the own cloud,
  // accepts it there. True once joined and accepted; the bar reports either way.
  platform::Task<bool> acceptInvitation(nlohmann::json invitation, std::string code,
                                        platform::SecretBytes masterPassword);

  // The incoming invitation a link's code is for, for the accept dialog: the only one, the first
  // whose code hash matches, or the first with a warning on the bar; none without invitations.
  std::optional<nlohmann::json> autoAccept(const std::string& code);

  // After the confirmation, rejects an incoming invitation (own cloud only).
  platform::Task<void> rejectInvitation(nlohmann::json invitation);
  // Withdraws an outgoing invitation of the open vault.
  platform::Task<void> revokeInvitation(nlohmann::json invitation);
  // Removes a member of the open vault (never the user's own account), then rotates its key.
  platform::Task<void> removeVaultMember(nlohmann::json member);

  std::vector<nlohmann::json> incoming;
  std::vector<nlohmann::json> outgoing;
  std::vector<nlohmann::json> members;

 private:
  bool ownCloudActive() const;
  cloud::CloudApiClient& client() const { return services_.sync.cloudApiClient(); }
  std::string openVaultId() const;
  void recordCompletedAction();
  void show(std::string message, core::SnackType type,
            std::chrono::milliseconds duration = std::chrono::milliseconds(4000)) const;

  shell::ScreenContext context_;
  InvitationFlowServices services_;
};

}  // namespace brimlode::sharing
