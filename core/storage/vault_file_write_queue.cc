/*
 * Gives each vault file one queue, so that writes and read-modify-write steps on it do not
 * overlap. The three coroutines differ in what happens within their turn: writing a given
 * envelope, sealing one first, or changing the one on disk.
 */
#include "core/storage/vault_file_write_queue.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "core/storage/vault_storage.h"

namespace brimlode::core {
namespace {

// The same file under two spellings of its path shares one queue.
std::string queueKey(const std::string& path) {
  std::error_code error;
  // Resolves links in the part of the path that exists, so a file not written yet gets a key too.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) resolved = std::filesystem::absolute(path).lexically_normal();
  return resolved.string();
}

}  // namespace

platform::FifoQueue& vaultFileWriteQueue(const std::string& path) {
  static std::map<std::string, std::unique_ptr<platform::FifoQueue>> queues;
  // A new key gets an empty slot, filled below. Queues are never removed, and the pointer keeps
  // each at a fixed address, so the returned reference stays valid as the map grows.
  std::unique_ptr<platform::FifoQueue>& queue = queues[queueKey(path)];
  if (!queue) queue = std::make_unique<platform::FifoQueue>();
  return *queue;
}

platform::Task<void> writeVaultFileQueued(std::string path, VaultFile file,
                                          std::function<void()> precondition) {
  platform::FifoQueue& queue = vaultFileWriteQueue(path);
  auto write = [path = std::move(path), file = std::move(file),
                precondition = std::move(precondition)]() -> platform::Task<void> {
    // Runs within the turn, after earlier writes have ended; if it throws, the file is not
    // touched.
    if (precondition) precondition();
    co_await writeVaultFile(path, file);
  };
  // Made in a statement of its own: see the g++ 12 note in platform/async/task.h.
  platform::Task<void> queued = queue.run(std::move(write));
  co_await queued;
}

platform::Task<VaultFile> writeSealedVaultFileQueued(
    std::string path, std::function<platform::Task<VaultFile>()> seal) {
  platform::FifoQueue& queue = vaultFileWriteQueue(path);
  // The queued task returns nothing, so the envelope comes back through this shared slot, which is
  // filled only after the write succeeded.
  auto written = std::make_shared<std::optional<VaultFile>>();
  auto write = [path = std::move(path), seal = std::move(seal), written]() -> platform::Task<void> {
    platform::Task<VaultFile> sealing = seal();
    VaultFile file = co_await sealing;
    co_await writeVaultFile(path, file);
    written->emplace(std::move(file));
  };
  platform::Task<void> queued = queue.run(std::move(write));
  co_await queued;
  co_return std::move(**written);
}

platform::Task<void> rewriteVaultFileQueued(std::string path,
                                            std::function<void(VaultFile&)> modify) {
  platform::FifoQueue& queue = vaultFileWriteQueue(path);
  auto rewrite = [path = std::move(path), modify = std::move(modify)]() -> platform::Task<void> {
    std::optional<VaultFile> current = co_await readVaultFile(path);
    // A missing file is not created, and modify is not called.
    if (!current) co_return;
    modify(*current);
    co_await writeVaultFile(path, std::move(*current));
  };
  // Made in a statement of its own: see the g++ 12 note in platform/async/task.h.
  platform::Task<void> queued = queue.run(std::move(rewrite));
  co_await queued;
}

}  // namespace brimlode::core
