#pragma once

#include <optional>
#include <string>

#include "core/service/sync_result.h"

// The results of a sync run with their texts.
namespace brimlode::cloud {

core::SyncResult syncNoChange();
core::SyncResult syncPushedLocal();
// "Konflikt aufgelöst: " + winner + " hat Vorrang.", and the backup sentence when one was saved.
core::SyncResult syncConflictResolved(std::optional<std::string> data, const std::string& winner,
                                      bool backupSaved = false);
core::SyncResult syncAccessRevoked();
core::SyncResult syncError(std::string message);

}  // namespace brimlode::cloud
