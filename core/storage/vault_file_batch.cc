/*
 * Applies changes to vault files one after another and, when one fails, carries the earlier
 * envelopes back onto the files already written.
 */
#include "core/storage/vault_file_batch.h"

#include <cstddef>
#include <exception>

#include "core/storage/vault_file_write_queue.h"

namespace brimlode::core {

using platform::Task;

namespace {

// The lambda refers to both arguments, which is valid because the rewrite is awaited before they
// go away.
Task<void> carryOnto(const VaultFileChange& change, const VaultFile& from) {
  Task<void> rewrite =
      rewriteVaultFileQueued(change.path, [&](VaultFile& current) { change.carry(from, current); });
  co_await rewrite;
}

}  // namespace

Task<void> writeVaultFilesTogether(const std::vector<VaultFileChange>& changes) {
  std::size_t written = 0;
  std::exception_ptr failure;
  try {
    for (; written < changes.size(); ++written) {
      co_await carryOnto(changes[written], changes[written].after);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Only finished writes are undone: if the third of three fails, written is 2 and files 0 and 1
  // are restored.
  for (std::size_t i = 0; i < written; ++i) {
    try {
      co_await carryOnto(changes[i], changes[i].before);
    } catch (...) {
      // The first failure is the one to report; this file keeps its new, equally valid, form.
    }
  }
  std::rethrow_exception(failure);
}

}  // namespace brimlode::core
