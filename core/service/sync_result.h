#pragma once

#include <optional>
#include <string>

#include "core/records/enumerations.h"

namespace brimlode::core {

// The outcome of one sync run: what happened, a German message, and the vault file text fetched
// from the remote side (when one was).
struct SyncResult {
  SyncAction action = SyncAction::noChange;
  std::string message{};
  std::optional<std::string> data{};
};

}  // namespace brimlode::core
