#pragma once

#include <string>

#include "platform/preferences.h"

namespace brimlode::sharing {

// "brimlode_resync_required_" + the registry id: set when the own cloud holds a rotated key that
// the local vault file could not be given.
std::string resyncRequiredKey(const std::string& vaultId);

// Sets the mark to true; a failed write of the preferences is only logged.
void markResyncRequired(platform::Preferences& preferences, const std::string& vaultId);

}  // namespace brimlode::sharing
