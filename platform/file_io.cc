#include "platform/file_io.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <random>
#include <system_error>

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

[[noreturn]] void fail(const std::string& operation, const fs::path& path, int error = errno) {
  throw FileSystemError(operation, path, error);
}

constexpr size_t kUniqueSuffixLength = 6;

// A name beside the path that nothing had a moment ago; `take` claims it (0 on success, else
// errno) and is asked again with another name while the name is taken.
template <class Take>
fs::path claimUniqueName(const fs::path& path, const std::string& operation, Take take) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path name = path;
    name += ".tmp.";
    for (size_t i = 0; i < kUniqueSuffixLength; ++i) name += kAlphabet[pick(random)];
    int error = take(name);
    if (error == 0) return name;
    if (error != EEXIST) fail(operation, name, error);
  }
  fail(operation, path, EEXIST);
}

// Removes the temporary files of earlier writes of the path that a crash or kill left behind.
// Writes of one path never overlap (the callers serialise them), so none of them is in use.
void removeLeftoverTemporaryFiles(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".tmp.";
  std::error_code error;
  fs::path directory = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kUniqueSuffixLength || !name.starts_with(prefix)) continue;
    std::error_code ignored;
    // Only files: a link of that name is not ours to judge.
    if (it->symlink_status(ignored).type() == fs::file_type::regular)
      fs::remove(it->path(), ignored);
  }
}

// A file or name of ours that is removed again unless it was handed on (renamed into place).
class TemporaryName {
 public:
  explicit TemporaryName(fs::path path) : path_(std::move(path)) {}
  ~TemporaryName() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  // Renames it over the target, after which it is no longer ours to remove.
  void renameOver(const fs::path& target) {
    if (currentFileSystemCalls().rename(path_.c_str(), target.c_str()) != 0) {
      fail("Cannot rename file", path_);
    }
    path_.clear();
  }

 private:
  fs::path path_;
};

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

// Whether the open file is a regular file of this user with exactly the mode.
bool isOwnRegularFileWithMode(int fd, mode_t mode) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 07777) == mode;
}

// A new file beside the path holding the bytes, flushed to the storage device. With
// `requireMode` the bytes go in only once the new file is known to have the mode.
std::unique_ptr<TemporaryName> writeTemporaryFile(const fs::path& path, std::string_view bytes,
                                                  mode_t mode, bool requireMode = false) {
  int fd = -1;
  // O_EXCL never opens what is already there, a symbolic link included.
  fs::path name = claimUniqueName(path, "Cannot create file", [&](const fs::path& candidate) {
    fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd >= 0 ? 0 : errno;
  });
  auto temporary = std::make_unique<TemporaryName>(name);
  FileDescriptor file(fd);
  if (::fchmod(file.get(), mode) != 0) fail("Cannot set file mode", name);
  if (requireMode && !isOwnRegularFileWithMode(file.get(), mode)) {
    fail("Cannot make the file private", name, EPERM);
  }
  writeAll(file.get(), bytes, name);
  if (currentFileSystemCalls().syncFile(file.get()) != 0) fail("Cannot flush file", name);
  if (!file.close()) fail("Cannot close file", name);
  return temporary;
}

void syncDirectoryOf(const fs::path& path) {
  fs::path directory = path.parent_path();
  if (directory.empty()) directory = ".";
  FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) fail("Cannot open directory", directory);
  if (currentFileSystemCalls().syncDirectory(fd.get()) != 0) {
    fail("Cannot flush directory", directory);
  }
}

// Errors by which a file system says it has no hard links (or none more for this file).
bool meansNoHardLinks(int error) {
  return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP ||
         error == EOPNOTSUPP || error == ENOSYS;
}

// The file at the path under a second, temporary name; none when the file system has no hard
// links for it.
std::unique_ptr<TemporaryName> linkTemporaryName(const fs::path& path) {
  int refusal = 0;
  fs::path name = claimUniqueName(path, "Cannot link file", [&](const fs::path& candidate) {
    if (currentFileSystemCalls().link(path.c_str(), candidate.c_str()) == 0) return 0;
    if (!meansNoHardLinks(errno)) return errno;
    refusal = errno;
    return 0;
  });
  if (refusal != 0) return nullptr;
  return std::make_unique<TemporaryName>(name);
}

// Makes the file at the path the new backup, or does nothing when there is no file. A link
// names the file itself; anything else is copied, which also refuses what is no regular file.
void replaceBackup(const fs::path& path, const fs::path& backup, mode_t mode) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    fail("Cannot read file status", path);
  }
  struct stat current {};
  // Already the backup (a write that failed after linking it): rename would do nothing and leave
  // the second name behind.
  if (S_ISREG(info.st_mode) && ::lstat(backup.c_str(), &current) == 0 &&
      current.st_dev == info.st_dev && current.st_ino == info.st_ino) {
    return;
  }
  std::unique_ptr<TemporaryName> second;
  if (S_ISREG(info.st_mode)) second = linkTemporaryName(path);
  if (!second) {
    std::optional<std::string> previous =
        readFileIfExists(path, std::numeric_limits<size_t>::max());
    if (!previous) return;
    second = writeTemporaryFile(path, *previous, mode);
  }
  second->renameOver(backup);
}

void replaceFile(const fs::path& path, std::string_view bytes, mode_t mode) {
  writeTemporaryFile(path, bytes, mode)->renameOver(path);
  syncDirectoryOf(path);
}

}  // namespace

std::optional<std::string> readFileIfExists(const fs::path& path, size_t maxBytes) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; a regular file ignores it.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("Cannot open file", path);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail("Cannot read file status", path);
  if (!S_ISREG(info.st_mode)) fail("Not a regular file", path, EINVAL);
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) fail("File too large", path, EFBIG);
  std::string content;
  content.reserve(static_cast<size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read file", path);
    }
    if (count == 0) return content;
    // The file may grow while it is read.
    if (static_cast<size_t>(count) > maxBytes - content.size()) {
      fail("File too large", path, EFBIG);
    }
    content.append(buffer, static_cast<size_t>(count));
  }
}

void writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode) {
  removeLeftoverTemporaryFiles(path);
  replaceFile(path, bytes, mode);
}

void writePrivateFileAtomically(const fs::path& path, std::string_view bytes) {
  removeLeftoverTemporaryFiles(path);
  writeTemporaryFile(path, bytes, S_IRUSR | S_IWUSR, true)->renameOver(path);
  syncDirectoryOf(path);
}

void writeFileAtomicallyKeepingBackup(const fs::path& path, const fs::path& backup,
                                      std::string_view bytes, mode_t mode) {
  removeLeftoverTemporaryFiles(path);
  replaceBackup(path, backup, mode);
  // One flush of the folder after both renames makes them durable together.
  replaceFile(path, bytes, mode);
}

void createDirectories(const fs::path& path, mode_t mode) {
  if (g_mkdir_with_parents(path.c_str(), static_cast<int>(mode)) != 0) {
    fail("Cannot create directory", path);
  }
}

}  // namespace brimlode::platform
