#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

// The largest import file: 50 MiB.
inline constexpr uint64_t kMaxImportFileBytes = 52'428'800;

// "Datei zu groß (50.3 MB). Maximal 50 MB erlaubt." for a file of `bytes`.
std::string importFileTooLargeText(uint64_t bytes);

// What one read of an import file gave: its bytes, or the text that tells the user why they
// could not be had (too large, or not readable as a regular file).
struct ImportFile {
  platform::SecretBytes bytes{};
  std::optional<std::string> error{};
};

// Reads the file once, blocking: opened without waiting (a FIFO without a writer does not hang),
// regular files only, and never more than one byte past the limit from that descriptor, so that
// a device, a FIFO or a file that grows while it is read cannot pass or stall the check.
ImportFile readImportFileNow(const std::filesystem::path& path);

// readImportFileNow in a worker. Its error text is the size check's; the bytes are what the
// import goes on with, so the path is never opened a second time.
platform::Task<ImportFile> checkImportFileSize(std::filesystem::path path);

}  // namespace brimlode::data_tools
