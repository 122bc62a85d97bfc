#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace brimlode::vault_ui {

// The dialog in which the user types an entry's title to confirm its deletion: true when
// confirmed, false when cancelled, none when dismissed otherwise.
class DeleteConfirmation {
 public:
  virtual ~DeleteConfirmation() = default;
  virtual platform::Task<std::optional<bool>> confirmDeleteByTitle(std::string title) = 0;
};

}  // namespace brimlode::vault_ui
