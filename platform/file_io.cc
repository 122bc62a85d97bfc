#include "platform/file_io.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system_calls.h"
#include "platform/file_system_error.h"

namespace brimlode::platform {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor when it goes out of scope (errors of close on a read are of no interest).
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (it can report a late write error).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

[[noreturn]] void fail(const std::string& operation, const fs::path& path) {
  throw FileSystemError(operation, path, errno);
}

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    ssize_t written = currentFileSystemCalls().write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write file", path);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void syncDirectory(const fs::path& directory) {
  FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) fail("Cannot open directory", directory);
  if (currentFileSystemCalls().syncDirectory(fd.get()) != 0) {
    fail("Cannot flush directory", directory);
  }
}

}  // namespace

std::optional<std::string> readFileIfExists(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("Cannot open file", path);
  }
  std::string content;
  char buffer[16384];
  for (;;) {
    ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read file", path);
    }
    if (count == 0) return content;
    content.append(buffer, static_cast<size_t>(count));
  }
}

void writeFileDurably(const fs::path& path, std::string_view bytes, mode_t mode) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (fd.get() < 0) fail("Cannot open file", path);
  try {
    if (::fchmod(fd.get(), mode) != 0) fail("Cannot set file mode", path);
    writeAll(fd.get(), bytes, path);
    if (currentFileSystemCalls().syncFile(fd.get()) != 0) fail("Cannot flush file", path);
    if (!fd.close()) fail("Cannot close file", path);
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

void writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode) {
  fs::path temporary = path;
  temporary += ".tmp";
  writeFileDurably(temporary, bytes, mode);
  if (currentFileSystemCalls().rename(temporary.c_str(), path.c_str()) != 0) {
    fail("Cannot rename file", temporary);
  }
  fs::path directory = path.parent_path();
  syncDirectory(directory.empty() ? fs::path(".") : directory);
}

void createDirectories(const fs::path& path, mode_t mode) {
  if (g_mkdir_with_parents(path.c_str(), static_cast<int>(mode)) != 0) {
    fail("Cannot create directory", path);
  }
}

}  // namespace brimlode::platform
