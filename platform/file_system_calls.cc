/*
 * Forwards the file-writing calls to the operating system through one process-wide pointer that
 * can be swapped at run time.
 */
#include "platform/file_system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace brimlode::platform {

namespace {

class SystemFileSystemCalls final : public FileSystemCalls {
 public:
  ssize_t write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  int syncFile(int fd) override { return ::fsync(fd); }
  int rename(const char* from, const char* to) override { return ::rename(from, to); }
  int link(const char* existing, const char* newName) override {
    // Flag 0 links a symbolic link itself instead of its target.
    return ::linkat(AT_FDCWD, existing, AT_FDCWD, newName, 0);
  }
  int syncDirectory(int fd) override { return ::fsync(fd); }
};

SystemFileSystemCalls systemCalls;
// Read on worker threads, replaced on the test's thread.
std::atomic<FileSystemCalls*> currentCalls{&systemCalls};

}  // namespace

FileSystemCalls& currentFileSystemCalls() { return *currentCalls.load(std::memory_order_acquire); }

void setCurrentFileSystemCalls(FileSystemCalls* calls) {
  // Null maps to systemCalls, so the pointer always has a target. Release pairs with the acquire
  // above: a thread that sees the new pointer also sees the object's earlier setup.
  currentCalls.store(calls != nullptr ? calls : &systemCalls, std::memory_order_release);
}

}  // namespace brimlode::platform
