#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/envelope/vault_file.h"
#include "platform/async/task.h"

namespace brimlode::core {

// One vault file to rewrite: its envelope as read and as it is to be, and what the change is
// about.
struct VaultFileChange {
  std::string vaultId;
  std::string path;
  VaultFile before;
  VaultFile after;
  // Copies the parts the change is about from one envelope onto another. Each write puts them
  // onto the file as it is at that moment, so that what another writer saved since `before` was
  // read (a new payload) stays.
  std::function<void(const VaultFile& from, VaultFile& onto)> carry;
};

// Writes every change in order, each as one read-modify-write in the file's write queue. When one
// write fails, the files already written get the parts of their previous envelopes back (as far
// as the disk lets) and the failure propagates: the vaults end either all changed or as they
// were. A file that no longer exists is left alone.
platform::Task<void> writeVaultFilesTogether(const std::vector<VaultFileChange>& changes);

}  // namespace brimlode::core
