#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/clock.h"
#include "platform/subscription.h"
#include "sharing/invitation_flows.h"
#include "sharing/invite_person_dialog.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::sharing {

// The label of a role in the invitation and member lists ("Unbekannt" when missing).
std::string sharingRoleLabel(const std::optional<std::string>& role);

// The date part of a rotation notice's "since" (milliseconds since the epoch or a date-time
// text): " (Mitglied entfernt am DD.MM.YYYY)" in local time, empty when missing or unreadable.
std::string rotationSinceText(const nlohmann::json& since);

struct SharingIncomingRow {
  nlohmann::json invitation;
  std::string title;
  std::string subtitle;
};

struct SharingMemberRow {
  nlohmann::json member;
  std::string email;
  std::string role;
  // The signed-in user's own row offers no removal.
  bool removable = false;
};

struct SharingPendingRow {
  nlohmann::json invitation;
  std::string email;
  // The stored "expiresAt" text; the view shows it as "Läuft ab: " + its day.month.year.
  std::optional<std::string> expiresAt;
};

// What the screen shows, in its order, derived from the controller's state.
struct VaultSharingView {
  enum class Main { loading, error, content };
  Main main = Main::loading;
  std::string errorText{};
  std::vector<SharingIncomingRow> incoming{};
  std::string vaultHeading{};  // "Aktueller Tresor: " + name
  bool shared = false;
  std::string roleLine{};  // "Rolle: " + label, for a shared vault
  bool ownerControls = false;
  std::optional<std::string> membersHeading{};
  std::vector<SharingMemberRow> members{};
  std::optional<std::string> pendingHeading{};
  std::vector<SharingPendingRow> pending{};
};

// The controller of "/sharing": the incoming invitations, the open vault's sharing state and,
// for its owner, members and pending invitations; the conversion of a personal vault, the
// catch-up of an overdue key rotation and the hand-over of a link's code to the accept dialog.
// Results that arrive after the screen went, or after a newer load began, are dropped.
class VaultSharingScreen {
 public:
  static constexpr std::chrono::milliseconds kLoadLimit{30'000};
  static constexpr std::chrono::milliseconds kCatchUpPause{30'000};

  VaultSharingScreen(shell::ScreenContext context, InvitationFlowServices services,
                     const platform::Clock& clock, std::optional<std::string> routeCode);
  VaultSharingScreen(const VaultSharingScreen&) = delete;
  VaultSharingScreen& operator=(const VaultSharingScreen&) = delete;

  shell::ScreenState& state() { return state_; }
  InvitationFlows& flows() { return flows_; }
  bool loading() const { return loading_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::optional<nlohmann::json>& keyRotationPending() const { return keyRotationPending_; }
  VaultSharingView view() const;

  // The view's dialogs. The accept dialog for an incoming invitation, with the code when one is
  // given; its submit runs acceptInvitation.
  std::function<void(const nlohmann::json& invitation, std::optional<std::string> code)>
      openAcceptDialog;
  // "Person einladen" with the known sender: whom to invite, none when dismissed.
  std::function<platform::Task<std::optional<InviteRecipient>>(std::string knownSender)>
      askInviteRecipient;
  // "Einladungscode" for a new invitation.
  std::function<void(std::string code, std::string recipient)> showInviteCode;

  // Starts the steps a load does not wait for (the catch-up rotation); the page's holds what
  // they use. Empty: platform::spawn.
  std::function<void(platform::Task<void>)> detach;

  // The host of invitation links.
  std::string apiHost() const;

  platform::Task<void> loadData();
  platform::Task<void> catchUpKeyRotation(nlohmann::json notice);
  // "Tresor teilen": asks, then converts the open vault and loads again.
  platform::Task<void> convertToShared();
  // The member row's icon: asks "Mitglied entfernen?", then removes.
  platform::Task<void> removeMember(nlohmann::json member);
  platform::Task<void> revokeInvitation(nlohmann::json invitation);
  platform::Task<void> rejectInvitation(nlohmann::json invitation);
  // "Person einladen": the dialog, the invitation, its code's dialog and a reload.
  platform::Task<void> openInvitePerson();
  // After the invite dialog: the new invitation's code, none after a failure.
  platform::Task<std::optional<std::string>> createInvitation(std::string recipient,
                                                              std::string sender);
  // The accept dialog's submit; true once joined and accepted.
  platform::Task<bool> acceptInvitation(nlohmann::json invitation, std::string code,
                                        platform::SecretBytes password);

 private:
  bool ownCloudActive() const;
  std::optional<std::string> openRole() const;
  bool ownerView() const;
  void change(const std::function<void()>& step);
  void show(std::string message, core::SnackType type) const;

  shell::ScreenContext context_;
  InvitationFlowServices services_;
  const platform::Clock& clock_;
  std::optional<std::string> routeCode_;
  InvitationFlows flows_;
  shell::ScreenState state_;
  bool loading_ = false;
  std::optional<std::string> error_;
  std::optional<nlohmann::json> keyRotationPending_;
  bool codeHandedOn_ = false;
  bool catchUpRunning_ = false;
  std::optional<int64_t> lastCatchUpMs_;
  uint64_t loadGeneration_ = 0;
  platform::Subscription vaultWatch_;
};

}  // namespace brimlode::sharing
