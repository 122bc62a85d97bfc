/*
 * Derives from the sync service's state whether the account rows appear and what their subtitle
 * says.
 */
#include "cloud/cloud_account_rows.h"

namespace brimlode::cloud {

bool showsCloudAccountRows(SyncService& sync) {
  return sync.activeProvider() == core::SyncProvider::pellix && sync.cloudApiClient().isConnected();
}

std::string cloudAccountSubtitle(SyncService& sync) {
  // An empty address counts as unknown.
  const std::optional<std::string>& email = sync.cloudApiClient().email();
  return "Pellix Cloud: " + (email && !email->empty() ? *email : std::string("angemeldet"));
}

}  // namespace brimlode::cloud
