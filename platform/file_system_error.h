#pragma once

#include <filesystem>
#include <string>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// A failed operation of the file system: what was attempted, on which path, and the system's
// reason ("Cannot rename file, path = '/a/b.tmp' (OS Error: Is a directory, errno = 21)").
class FileSystemError : public BrimlodeException {
 public:
  FileSystemError(const std::string& operation, const std::filesystem::path& path, int error);

  std::string typeName() const override { return "FileSystemException"; }
  int errorNumber() const noexcept { return errorNumber_; }

 private:
  int errorNumber_;
};

}  // namespace brimlode::platform
