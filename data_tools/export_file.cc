#include "data_tools/export_file.h"

#include "platform/async/worker.h"
#include "platform/file_io.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

namespace {

constexpr mode_t kPrivateFile = 0600;

// Lower-cases ASCII letters only: a byte of a multi-byte UTF-8 character is never touched.
std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::filesystem::path withExportExtension(const std::filesystem::path& path,
                                          std::string_view extension) {
  if (lowerAscii(path.string()).ends_with(extension)) return path;
  std::filesystem::path result = path;
  result += extension;
  return result;
}

platform::Task<void> writeExportFile(std::filesystem::path path, std::string text) {
  platform::WipeOnExit wipe(text);
  // The worker only reads the path and the text, which this frame keeps until it has finished.
  platform::Task<void> writing = platform::runInWorker([&path, bytes = std::string_view(text)] {
    platform::writeFileAtomically(path, bytes, kPrivateFile);
  });
  co_await writing;
}

}  // namespace brimlode::data_tools
