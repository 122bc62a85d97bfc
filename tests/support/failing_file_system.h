#pragma once

#include <mutex>

#include "platform/file_system_calls.h"

namespace brimlode::testing {

// A disk that fails one step of the file writes, for as long as the object lives: the n-th call
// of the given kind (counted from 1) fails with the error number. A failing write stores only the
// first half of its bytes, and every write after it fails as a full disk does. Every other call
// is passed on to the calls that were current before.
class FailingFileSystem final : public platform::FileSystemCalls {
 public:
  enum class Call { write, syncFile, rename, syncDirectory };

  FailingFileSystem(Call failing, int nth, int error);
  ~FailingFileSystem() override;
  FailingFileSystem(const FailingFileSystem&) = delete;
  FailingFileSystem& operator=(const FailingFileSystem&) = delete;

  ssize_t write(int fd, const void* data, size_t size) override;
  int syncFile(int fd) override;
  int rename(const char* from, const char* to) override;
  int syncDirectory(int fd) override;

 private:
  // Counts the call and tells whether it is the one to fail; with mutex_ held.
  bool failsNow(Call call);
  int failWithError() const;

  platform::FileSystemCalls& passedOn_;
  const Call failing_;
  const int nth_;
  const int error_;
  std::mutex mutex_;  // the writes run on worker threads
  int counts_[4] = {};
  bool diskFull_ = false;
};

}  // namespace brimlode::testing
