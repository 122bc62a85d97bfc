/*
 * Keeps a downloaded installer on disk under an owner object, and later proves that the file is
 * still the same. The expected order is create, write repeatedly, close, then keep; an object
 * destroyed before keep() deletes what it made. checkDownloadedInstaller works from the record
 * that keep() returned and needs no live object.
 */
#include "bridge/update_files.h"

#include <fcntl.h>
#include <glib.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include <fmt/format.h>

namespace brimlode::bridge {

PrivateInstallerFile PrivateInstallerFile::create(const std::string& temporaryDirectory,
                                                  const std::string& name) {
  std::string folderTemplate = temporaryDirectory + "/brimlode-update-XXXXXX";
  // The six X are replaced in place, so from here on folderTemplate holds the real folder name.
  if (g_mkdtemp_full(folderTemplate.data(), 0700) == nullptr) {
    throw UpdateError("Download failed: no private folder in the temporary directory");
  }
  std::string path = folderTemplate + "/" + name;
  // O_EXCL makes the call fail if the name already exists instead of opening what is there.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // The file becomes executable here; fchmod is not subject to the umask, unlike the mode given to
  // open.
  if (fd < 0 || fchmod(fd, 0700) != 0) {
    // No object exists yet whose destructor could clean up, so the file and folder are removed by
    // hand.
    if (fd >= 0) {
      ::close(fd);
      unlink(path.c_str());
    }
    rmdir(folderTemplate.c_str());
    throw UpdateError("Download failed: the installer file could not be made");
  }
  return PrivateInstallerFile(std::move(folderTemplate), std::move(path), fd);
}

// The source is left with descriptor -1 and marked as kept, so its destructor neither closes nor
// deletes what now belongs to the new object.
PrivateInstallerFile::PrivateInstallerFile(PrivateInstallerFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      kept_(std::exchange(other.kept_, true)) {}

PrivateInstallerFile::~PrivateInstallerFile() {
  close();
  if (kept_) return;
  unlink(path_.c_str());
  rmdir(folder_.c_str());
}

bool PrivateInstallerFile::write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // A write may take just part of the data: if 6 of 10 bytes are written, the loop goes on with
    // the remaining 4.
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

bool PrivateInstallerFile::close() {
  if (fd_ < 0) return true;
  bool synced = fsync(fd_) == 0;
  // The descriptor is given up even if closing fails, so the destructor cannot close it a second
  // time. A failed fsync is reported too, since the data may then not be on disk.
  return ::close(std::exchange(fd_, -1)) == 0 && synced;
}

DownloadedInstaller PrivateInstallerFile::keep(const std::string& sha256) {
  kept_ = true;
  return {.folder = folder_, .path = path_, .sha256 = sha256};
}

namespace {

// Reads from the descriptor's current position, so pass a freshly opened one. Failure gives "",
// which equals no 64-digit digest.
std::string digestOfFile(int fd) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return "";
  unsigned char buffer[64 * 1024];
  while (true) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return "";
    if (got == 0) break;
    EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(got));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return "";
  std::string hex;
  for (unsigned i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

}  // namespace

void checkDownloadedInstaller(const DownloadedInstaller& installer) {
  // Owner, type and content are all read through this one descriptor, so they describe the same
  // file even if the path is replaced in between. A symbolic link as the last component makes the
  // open fail.
  int fd = open(installer.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw UpdateError("Installer no longer exists");
  struct stat info {};
  bool own = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
  // The digest is computed after the ownership test has passed; a foreign file is not read.
  bool unchanged = own && digestOfFile(fd) == installer.sha256;
  ::close(fd);
  if (!own) throw UpdateError("Installer is not a regular file of this user");
  if (!unchanged) throw UpdateError("Installer changed since the download");
}

}  // namespace brimlode::bridge
