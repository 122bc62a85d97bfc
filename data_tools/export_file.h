#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/async/task.h"

namespace brimlode::data_tools {

// The path with the extension (".json", ".csv") appended unless the path, lower-cased, already
// ends in it.
std::filesystem::path withExportExtension(const std::filesystem::path& path,
                                          std::string_view extension);

// Writes an export file on a worker, replacing the file at the path atomically: the bytes go to a
// new file created exclusively beside it (never through a link), mode 0600 whatever the umask,
// flushed and renamed over the path. On failure the previous file is as it was and the temporary
// file is gone. The text is wiped afterwards, written or not: exports hold secrets.
platform::Task<void> writeExportFile(std::filesystem::path path, std::string text);

}  // namespace brimlode::data_tools
