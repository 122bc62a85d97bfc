#pragma once

#include <mutex>
#include <vector>

#include "platform/file_system_calls.h"

namespace brimlode::testing {

// A disk that fails steps of the file writes, for as long as the object lives: the n-th call of a
// given kind (counted from 1) fails with the error number. A failing write stores only the first
// half of its bytes, and every write after it fails as a full disk does. Every other call is
// passed on to the calls that were current before.
class FailingFileSystem final : public platform::FileSystemCalls {
 public:
  enum class Call { write, syncFile, rename, link, syncDirectory };
  struct Fault {
    Call call;
    int nth;
    int error;
  };

  FailingFileSystem(Call failing, int nth, int error);
  explicit FailingFileSystem(std::vector<Fault> faults);
  ~FailingFileSystem() override;
  FailingFileSystem(const FailingFileSystem&) = delete;
  FailingFileSystem& operator=(const FailingFileSystem&) = delete;

  ssize_t write(int fd, const void* data, size_t size) override;
  int syncFile(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* existing, const char* newName) override;
  int syncDirectory(int fd) override;

  // How often a call of the kind was made (failed ones included).
  int count(Call call);

 private:
  // Counts the call and gives the error it fails with, or 0; with mutex_ held.
  int failureNow(Call call);
  static int failWith(int error);

  platform::FileSystemCalls& passedOn_;
  const std::vector<Fault> faults_;
  std::mutex mutex_;  // the writes run on worker threads
  int counts_[5] = {};
  int diskFullError_ = 0;
};

}  // namespace brimlode::testing
