#pragma once

#include <sys/types.h>

#include <cstddef>

namespace brimlode::platform {

// The system calls by which the durable and atomic file writes change the disk, behind one
// interface so that tests can make each step fail as a failing disk would. Every call behaves as
// its POSIX namesake: a result below zero sets errno.
class FileSystemCalls {
 public:
  virtual ~FileSystemCalls() = default;
  virtual ssize_t write(int fd, const void* data, size_t size) = 0;
  // fsync of a regular file.
  virtual int syncFile(int fd) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  // A second name for the file itself (linkat without following a symbolic link).
  virtual int link(const char* existing, const char* newName) = 0;
  // fsync of a directory, which makes the renames in it survive a crash.
  virtual int syncDirectory(int fd) = 0;
};

// The calls the file writes use: the system's own unless a test replaced them.
FileSystemCalls& currentFileSystemCalls();
// Replaces the current calls (nullptr restores the system's own). Writes run on worker threads:
// replace the calls only while no write is under way; they must outlive their use.
void setCurrentFileSystemCalls(FileSystemCalls* calls);

}  // namespace brimlode::platform
