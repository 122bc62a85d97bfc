#include "tests/support/failing_file_system.h"

#include <cerrno>

namespace brimlode::testing {

FailingFileSystem::FailingFileSystem(Call failing, int nth, int error)
    : passedOn_(platform::currentFileSystemCalls()), failing_(failing), nth_(nth), error_(error) {
  platform::setCurrentFileSystemCalls(this);
}

FailingFileSystem::~FailingFileSystem() { platform::setCurrentFileSystemCalls(&passedOn_); }

bool FailingFileSystem::failsNow(Call call) {
  int& count = counts_[static_cast<int>(call)];
  ++count;
  return call == failing_ && count == nth_;
}

int FailingFileSystem::failWithError() const {
  errno = error_;
  return -1;
}

ssize_t FailingFileSystem::write(int fd, const void* data, size_t size) {
  std::lock_guard lock(mutex_);
  if (diskFull_) return failWithError();
  if (!failsNow(Call::write)) return passedOn_.write(fd, data, size);
  diskFull_ = true;
  // What fitted on the disk is written; the write that follows learns why the rest did not.
  return size >= 2 ? passedOn_.write(fd, data, size / 2) : failWithError();
}

int FailingFileSystem::syncFile(int fd) {
  std::lock_guard lock(mutex_);
  return failsNow(Call::syncFile) ? failWithError() : passedOn_.syncFile(fd);
}

int FailingFileSystem::rename(const char* from, const char* to) {
  std::lock_guard lock(mutex_);
  return failsNow(Call::rename) ? failWithError() : passedOn_.rename(from, to);
}

int FailingFileSystem::syncDirectory(int fd) {
  std::lock_guard lock(mutex_);
  return failsNow(Call::syncDirectory) ? failWithError() : passedOn_.syncDirectory(fd);
}

}  // namespace brimlode::testing
