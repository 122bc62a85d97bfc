/*
 * Loads the invitations from a source and keeps the owners' e-mails, or an error text with an
 * offline mark, for the screen. The cloud source needs a signed-in account and throws without one,
 * so that case reaches the screen like any other load failure.
 */
#include "sharing/emergency_invitations_screen.h"

#include "core/records/exceptions.h"
#include "platform/logger.h"
#include "sharing/emergency_error.h"

namespace brimlode::sharing {

namespace {

const platform::Logger kLog("EmergencyInvitationsView");

}  // namespace

platform::Task<std::vector<nlohmann::json>> CloudEmergencyInvitations::loadInvitations() {
  // The token is asked for on each load, so a retry after signing in can succeed.
  std::optional<std::string> token = token_();
  if (!token) throw core::EmergencyServiceException("Bitte zuerst bei Pellix-Cloud anmelden.");
  nlohmann::json list = co_await service_->fetchInvitations(*token);
  co_return std::vector<nlohmann::json>(list.begin(), list.end());
}

void EmergencyInvitationsScreen::change(const std::function<void()>& step) {
  if (context_.shown()) state_.update(step);
}

platform::Task<void> EmergencyInvitationsScreen::loadInvitations() {
  if (!context_.shown()) co_return;
  const platform::WeakLivenessToken alive = context_.liveness();
  change([&] {
    loading_ = true;
    error_.reset();
    offline_ = false;
  });
  std::vector<nlohmann::json> invitations;
  std::exception_ptr failure;
  try {
    invitations = co_await source_->loadInvitations();
  } catch (...) {
    failure = std::current_exception();
  }
  // Tested before any member is touched, on success and failure alike.
  if (!alive.alive()) co_return;
  if (!failure) {
    change([&] {
      owners_.clear();
      for (const nlohmann::json& invitation : invitations) {
        const auto owner = invitation.find("ownerEmail");
        // An invitation without a readable e-mail still gets its entry, as "?".
        owners_.push_back(
            owner != invitation.end() && owner->is_string() ? owner->get<std::string>() : "?");
      }
      loading_ = false;
    });
    co_return;
  }
  kLog.warning("loadInvitations failed: " + emergencyFailureDiagnostic(failure));
  change([&] {
    // Old owners are removed so that they don't stay beside the error.
    owners_.clear();
    try {
      std::rethrow_exception(failure);
    } catch (const core::EmergencyNetworkException& e) {
      error_ = e.message();
      offline_ = true;
    } catch (const core::EmergencyServiceException& e) {
      error_ = e.message();
    } catch (...) {
      error_ = "Fehler beim Laden der Einladungen.";
    }
    loading_ = false;
  });
}

}  // namespace brimlode::sharing
