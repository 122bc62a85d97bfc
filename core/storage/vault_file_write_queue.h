#pragma once

#include <functional>
#include <string>

#include "core/envelope/vault_file.h"
#include "platform/async/fifo_queue.h"
#include "platform/async/task.h"

namespace brimlode::core {

// The one queue of writers of the vault file at that path (and of its ".tmp" and ".backup"
// companions): two writers of one file never run at the same time. The queue lives for the rest
// of the run.
platform::FifoQueue& vaultFileWriteQueue(const std::string& path);

// writeVaultFile in the queue of the path. Every write of a vault file goes through here. A
// precondition runs in the queue right before the write; what it throws ends the write.
platform::Task<void> writeVaultFileQueued(std::string path, VaultFile file,
                                          std::function<void()> precondition = {});

// The same for a file that `seal` makes inside the queue, right before the write, so that files
// sealed one after the other are written in that order. Gives the file as written.
platform::Task<VaultFile> writeSealedVaultFileQueued(
    std::string path, std::function<platform::Task<VaultFile>()> seal);

// Reads the file, lets `modify` change the envelope and writes it back, all in the queue of the
// path, so that no other write of the file comes in between. A missing file is left alone
// (`modify` is not called). `modify` runs on the main loop and must not outlive the call.
platform::Task<void> rewriteVaultFileQueued(std::string path,
                                            std::function<void(VaultFile&)> modify);

}  // namespace brimlode::core
