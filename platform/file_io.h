#pragma once

#include <sys/types.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brimlode::platform {

// Small blocking file helpers. Every failure is a FileSystemError.

// The whole content of the file, or none when nothing exists at the path.
std::optional<std::string> readFileIfExists(const std::filesystem::path& path);

// Writes the bytes to the path (created or truncated, given the mode even when it existed) and
// flushes them to the storage device before returning. A failed write removes the partial file.
void writeFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Replaces the file at the path so that a crash at any moment leaves either the old or the new
// complete content: the bytes go to path + ".tmp" (flushed), which is renamed over the path, and
// the directory is flushed so that the rename itself survives a crash. When only the rename
// fails, the temporary file keeps the new content; when only the flush of the directory fails,
// the path already holds the new content, which may not survive a crash.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// Creates the directory with all missing parents (new folders get the mode).
void createDirectories(const std::filesystem::path& path, mode_t mode);

}  // namespace brimlode::platform
