#pragma once

#include <string>
#include <vector>

#include "core/envelope/vault_file.h"
#include "platform/async/task.h"

namespace brimlode::core {

// One vault file to rewrite: its envelope as read and as it is to be.
struct VaultFileChange {
  std::string vaultId;
  std::string path;
  VaultFile before;
  VaultFile after;
};

// Writes every change in order. When one write fails, the files already written get their
// previous envelopes back (as far as the disk lets) and the failure propagates: the vaults end
// either all changed or as they were.
platform::Task<void> writeVaultFilesTogether(const std::vector<VaultFileChange>& changes);

}  // namespace brimlode::core
