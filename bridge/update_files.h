#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bridge/update_service.h"

namespace brimlode::bridge {

// The installer file of one download: new and exclusive in a private folder (0700) inside the
// temporary directory, so that no other user can plant it, link it or swap it. Unless kept, the
// file and its folder are removed when it goes away.
class PrivateInstallerFile {
 public:
  // Throws UpdateError.
  static PrivateInstallerFile create(const std::string& temporaryDirectory,
                                     const std::string& name);
  PrivateInstallerFile(PrivateInstallerFile&& other) noexcept;
  PrivateInstallerFile& operator=(PrivateInstallerFile&&) = delete;
  PrivateInstallerFile(const PrivateInstallerFile&) = delete;
  ~PrivateInstallerFile();

  bool write(std::span<const uint8_t> bytes);
  bool close();
  DownloadedInstaller keep(const std::string& sha256);

 private:
  PrivateInstallerFile(std::string folder, std::string path, int fd)
      : folder_(std::move(folder)), path_(std::move(path)), fd_(fd) {}

  std::string folder_;
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// Throws UpdateError unless the installer is still a regular file of this user, mode 0700 set by
// itself, whose SHA-256 equals the one it was downloaded with.
void checkDownloadedInstaller(const DownloadedInstaller& installer);

}  // namespace brimlode::bridge
