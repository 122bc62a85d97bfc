/*
 * Each override takes the mutex, asks failureNow whether this call is to fail, and either sets
 * errno and returns -1 or forwards to the earlier calls. Construction installs the object as the
 * current calls and destruction puts the earlier ones back, so nested objects must end in reverse
 * order. The lock is held during the forwarded call too, so calls from several threads run one
 * after another.
 */
#include "tests/support/failing_file_system.h"

#include <cerrno>

namespace brimlode::testing {

FailingFileSystem::FailingFileSystem(Call failing, int nth, int error)
    : FailingFileSystem(std::vector<Fault>{{failing, nth, error}}) {}

FailingFileSystem::FailingFileSystem(std::vector<Fault> faults)
    : passedOn_(platform::currentFileSystemCalls()), faults_(std::move(faults)) {
  // passedOn_ is read in the initializer list, before this line; the other way round the object
  // would forward to itself.
  platform::setCurrentFileSystemCalls(this);
}

FailingFileSystem::~FailingFileSystem() { platform::setCurrentFileSystemCalls(&passedOn_); }

// Counts before comparing, so nth 1 is the first call. With the fault {rename, 2, EIO} the first
// rename gives 0 and the second gives EIO.
int FailingFileSystem::failureNow(Call call) {
  int& count = counts_[static_cast<int>(call)];
  ++count;
  for (const Fault& fault : faults_) {
    if (fault.call == call && fault.nth == count) return fault.error;
  }
  return 0;
}

int FailingFileSystem::failWith(int error) {
  errno = error;
  return -1;
}

int FailingFileSystem::count(Call call) {
  std::lock_guard lock(mutex_);
  return counts_[static_cast<int>(call)];
}

ssize_t FailingFileSystem::write(int fd, const void* data, size_t size) {
  std::lock_guard lock(mutex_);
  // The full disk is one state for the whole object, so writes to other descriptors fail as well.
  if (diskFullError_ != 0) return failWith(diskFullError_);
  int error = failureNow(Call::write);
  if (error == 0) return passedOn_.write(fd, data, size);
  // A failing write of 10 bytes passes on 5 and returns that call's result; one of 1 byte has no
  // half to store and fails at once.
  diskFullError_ = error;
  // What fitted on the disk is written; the write that follows learns why the rest did not.
  return size >= 2 ? passedOn_.write(fd, data, size / 2) : failWith(error);
}

int FailingFileSystem::syncFile(int fd) {
  std::lock_guard lock(mutex_);
  int error = failureNow(Call::syncFile);
  return error != 0 ? failWith(error) : passedOn_.syncFile(fd);
}

int FailingFileSystem::rename(const char* from, const char* to) {
  std::lock_guard lock(mutex_);
  int error = failureNow(Call::rename);
  return error != 0 ? failWith(error) : passedOn_.rename(from, to);
}

int FailingFileSystem::link(const char* existing, const char* newName) {
  std::lock_guard lock(mutex_);
  int error = failureNow(Call::link);
  return error != 0 ? failWith(error) : passedOn_.link(existing, newName);
}

int FailingFileSystem::syncDirectory(int fd) {
  std::lock_guard lock(mutex_);
  int error = failureNow(Call::syncDirectory);
  return error != 0 ? failWith(error) : passedOn_.syncDirectory(fd);
}

}  // namespace brimlode::testing
