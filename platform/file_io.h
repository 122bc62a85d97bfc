#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brimlode::platform {

// Small blocking file helpers. Every failure is a FileSystemError.

// What the readers take at most unless told otherwise: the registry and the preferences are a
// few kilobytes; anything near this size is no file of ours.
inline constexpr size_t kDefaultMaxReadBytes = size_t{16} << 20;

// The whole content of the file, or none when nothing exists at the path. Only a regular file is
// read (a link to one is followed); a FIFO, device, socket or folder is refused without being
// read ("Not a regular file"), and so is a file of more than maxBytes ("File too large").
std::optional<std::string> readFileIfExists(const std::filesystem::path& path,
                                            size_t maxBytes = kDefaultMaxReadBytes);

// Replaces the file at the path so that a crash at any moment leaves either the old or the new
// complete content. The bytes go to a new file of a unique name beside it ("<name>.tmp.XXXXXX",
// created exclusively, so that nothing planted under that name, a link included, is written
// through), which is flushed, renamed over the path, and the directory is flushed so that the
// rename itself survives a crash. On any failure the temporary file is removed (one that a crash
// left behind goes at the next write of the path; the callers never write one path twice at
// once); when only the
// flush of the directory fails, the path already holds the new content, which may not survive a
// crash.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// writeFileAtomically with mode 0600 for a secret that no other user may ever read: the bytes go in
// only after the new file was checked to be this user's regular file with that mode.
void writePrivateFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// writeFileAtomically, after the file at the path (when there is one) has become the backup: a
// second name of the same file, made under a temporary name and renamed over `backup`, so that
// the backup is replaced atomically without its bytes being written again. Where the file system
// has no hard links, a flushed copy takes its place the same way. When making the backup fails,
// nothing is changed: the file and the older backup stay as they were.
void writeFileAtomicallyKeepingBackup(const std::filesystem::path& path,
                                      const std::filesystem::path& backup, std::string_view bytes,
                                      mode_t mode);

// Creates the directory with all missing parents (new folders get the mode).
void createDirectories(const std::filesystem::path& path, mode_t mode);

}  // namespace brimlode::platform
