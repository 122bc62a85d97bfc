#pragma once

#include "cloud/sync_service.h"
#include "platform/async/task.h"

namespace brimlode::sharing {

// The sync service's count of incoming invitations: with the own cloud active and signed in,
// their number at the cloud, stored (and announced) when it changed; otherwise 0, announced when
// it was not. A failure leaves the count and is only logged.
platform::Task<void> refreshPendingInvitations(cloud::SyncService& sync);

}  // namespace brimlode::sharing
