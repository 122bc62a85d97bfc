/*
 * Names the preference that marks a vault for a resync, and sets it.
 */
#include "sharing/resync_mark.h"

#include <exception>

#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::sharing {

std::string resyncRequiredKey(const std::string& vaultId) {
  return "brimlode_resync_required_" + vaultId;
}

void markResyncRequired(platform::Preferences& preferences, const std::string& vaultId) {
  try {
    // Exceptions are caught here so that a caller in the middle of a key change is not interrupted
    // by the mark.
    preferences.setBool(resyncRequiredKey(vaultId), true);
  } catch (...) {
    platform::Logger("VaultSharing")
        .warning("Resync mark could not be set: " +
                 platform::describeException(std::current_exception()));
  }
}

}  // namespace brimlode::sharing
