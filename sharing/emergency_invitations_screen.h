#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/async/task.h"
#include "sharing/emergency_service.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::sharing {

// Where the emergency invitations of other users come from.
class EmergencyInvitationsSource {
 public:
  virtual ~EmergencyInvitationsSource() = default;
  // The open invitations, each an object; failures as the emergency service raises them.
  virtual platform::Task<std::vector<nlohmann::json>> loadInvitations() = 0;
  virtual void close() = 0;
};

// The invitations through an EmergencyService with the signed-in account's token;
// EmergencyServiceException "Bitte zuerst bei Pellix-Cloud anmelden." without one.
class CloudEmergencyInvitations final : public EmergencyInvitationsSource {
 public:
  CloudEmergencyInvitations(std::unique_ptr<EmergencyService> service,
                            std::function<std::optional<std::string>()> token)
      : service_(std::move(service)), token_(std::move(token)) {}

  platform::Task<std::vector<nlohmann::json>> loadInvitations() override;
  void close() override { service_->close(); }

 private:
  std::unique_ptr<EmergencyService> service_;
  std::function<std::optional<std::string>()> token_;
};

// The controller of "Notfall-Einladungen": loads the list when first shown and on "Erneut
// versuchen". A transport failure shows the offline view, another failure of the service its
// message, anything else "Fehler beim Laden der Einladungen.".
class EmergencyInvitationsScreen {
 public:
  EmergencyInvitationsScreen(shell::ScreenContext context,
                             std::unique_ptr<EmergencyInvitationsSource> source)
      : context_(std::move(context)), source_(std::move(source)) {}
  EmergencyInvitationsScreen(const EmergencyInvitationsScreen&) = delete;
  EmergencyInvitationsScreen& operator=(const EmergencyInvitationsScreen&) = delete;
  ~EmergencyInvitationsScreen() { dispose(); }

  shell::ScreenState& state() { return state_; }
  bool loading() const { return loading_; }
  bool offline() const { return offline_; }
  const std::optional<std::string>& error() const { return error_; }
  // One line per invitation: its "ownerEmail", "?" without one.
  const std::vector<std::string>& owners() const { return owners_; }

  platform::Task<void> loadInvitations();
  void dispose() { source_->close(); }

 private:
  void change(const std::function<void()>& step);

  shell::ScreenContext context_;
  std::unique_ptr<EmergencyInvitationsSource> source_;
  shell::ScreenState state_;
  bool loading_ = true;
  bool offline_ = false;
  std::optional<std::string> error_;
  std::vector<std::string> owners_;
};

}  // namespace brimlode::sharing
