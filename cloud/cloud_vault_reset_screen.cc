/*
 * Runs one reset request at a time for the screen: submit() checks the address, marks the
 * controller busy, awaits the request and keeps its message as either success or error. The field
 * changes go through state_.update().
 */
#include "cloud/cloud_vault_reset_screen.h"

#include <utility>

#include "cloud/cloud_vault_reset.h"
#include "core/records/unicode_text.h"

namespace brimlode::cloud {

CloudVaultResetScreen::CloudVaultResetScreen(platform::Timers& timers, CloudEndpoint endpoint)
    : timers_(timers), endpoint_(std::move(endpoint)) {}

platform::Task<void> CloudVaultResetScreen::submit(std::string email) {
  if (busy_) co_return;
  const std::string_view address = core::trimmedText(email);
  if (address.empty() || address.find('@') == std::string_view::npos) {
    state_.update([this] { error_ = "Bitte gültige E-Mail-Adresse eingeben."; });
    co_return;
  }
  state_.update([this] {
    busy_ = true;
    error_.reset();
    success_.reset();
  });
  // Taken before the wait, because the controller may be disposed or destroyed meanwhile; after
  // resuming, this local token is checked before any member is touched.
  platform::WeakLivenessToken alive = alive_.weak();
  CloudVaultResetOutcome outcome = co_await requestCloudVaultReset(email, timers_, endpoint_);
  if (!alive.alive()) co_return;
  state_.update([this, &outcome] {
    if (outcome.accepted) {
      success_ = std::move(outcome.message);
    } else {
      error_ = std::move(outcome.message);
    }
    busy_ = false;
  });
}

}  // namespace brimlode::cloud
