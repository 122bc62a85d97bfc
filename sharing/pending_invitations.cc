/*
 * Brings the sync service's invitation count in line with what the cloud reports. The provider and
 * connection are looked at first, so that without them no request is made. Failures end here: a
 * caller awaiting the task learns nothing of them.
 */
#include "sharing/pending_invitations.h"

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/brimlode_exception.h"
#include "platform/logger.h"
#include "sharing/sharing_api.h"

namespace brimlode::sharing {

namespace {

// The exception is thrown again because an exception_ptr gives no other access to its type. The
// message stays out of the result, and so out of the log.
std::string typeOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::BrimlodeException& own) {
    return own.typeName();
  } catch (const std::exception& other) {
    return typeid(other).name();
  } catch (...) {
    return "unknown";
  }
}

}  // namespace

platform::Task<void> refreshPendingInvitations(cloud::SyncService& sync) {
  if (sync.activeProvider() != core::SyncProvider::pellix || !sync.cloudApiClient().isConnected()) {
    if (sync.pendingInvitationCount() != 0) sync.setPendingInvitationCount(0);
    co_return;
  }
  std::exception_ptr failure;
  try {
    std::vector<nlohmann::json> pending = co_await fetchPendingInvitations(sync.cloudApiClient());
    const auto count = static_cast<int64_t>(pending.size());
    // Compared after the await, with the count as it stands then.
    if (count != sync.pendingInvitationCount()) sync.setPendingInvitationCount(count);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    platform::Logger("PendingInvitations")
        .info("refreshPendingInvitations failed: " + typeOf(failure));
  }
}

}  // namespace brimlode::sharing
