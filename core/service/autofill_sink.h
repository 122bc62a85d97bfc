#pragma once

#include <vector>

#include "core/records/vault_entry.h"
#include "platform/async/task.h"

namespace brimlode::core {

// The platform's autofill service as the vault service feeds it: the entries of the unlocked
// vault, and an empty cache once the vault is locked.
class AutofillSink {
 public:
  virtual ~AutofillSink() = default;
  virtual platform::Task<void> updateEntries(std::vector<VaultEntry> entries) = 0;
  virtual platform::Task<void> clearEntries() = 0;
};

}  // namespace brimlode::core
