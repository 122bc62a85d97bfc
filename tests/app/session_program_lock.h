#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace brimlode::testing {

// Waits until no other test of the session runs a program, and keeps it so until closed: the
// programs share the session's bus, where the application id is one name, and its keyring.
inline int lockTheSessionsProgram() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path file =
      std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "brimlode-program.lock";
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) {
    throw std::runtime_error("the session's program lock is not available");
  }
  return descriptor;
}

// The lock for a test's whole life.
class SessionProgramLock {
 public:
  SessionProgramLock() : descriptor_(lockTheSessionsProgram()) {}
  SessionProgramLock(const SessionProgramLock&) = delete;
  SessionProgramLock& operator=(const SessionProgramLock&) = delete;
  ~SessionProgramLock() { ::close(descriptor_); }

 private:
  int descriptor_;
};

}  // namespace brimlode::testing
