/*
 * Reads an import file into memory under a size limit, giving either its bytes or a German error
 * text. The type check, the size check and the read all use one descriptor, so they concern the
 * same file even if the path is replaced meanwhile.
 */
#include "data_tools/import_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/async/worker.h"

namespace brimlode::data_tools {

namespace {

constexpr char kUncheckableText[] = "Datei konnte nicht geprüft werden.";

ImportFile failure(std::string text) { return ImportFile{.error = std::move(text)}; }

}  // namespace

// Divides by 1024 twice: 78,643,200 bytes read as "75.0 MB".
std::string importFileTooLargeText(uint64_t bytes) {
  return fmt::format("Datei zu groß ({:.1f} MB). Maximal {} MB erlaubt.",
                     static_cast<double>(bytes) / 1024.0 / 1024.0,
                     kMaxImportFileBytes / 1024 / 1024);
}

ImportFile readImportFileNow(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(kUncheckableText);
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return failure(kUncheckableText);
  const auto statedSize = static_cast<uint64_t>(info.st_size);
  if (statedSize > kMaxImportFileBytes) return failure(importFileTooLargeText(statedSize));

  // One byte past the limit tells a file that grew beyond it while it was read.
  constexpr size_t kReadLimit = kMaxImportFileBytes + 1;
  std::string content;
  platform::WipeOnExit wipeContent(content);
  // The extra byte leaves room for the read that finds the end: a 10-byte file gets 11 bytes, the
  // first read fills 10 and the next returns 0, without a new buffer.
  content.resize(std::min<size_t>(static_cast<size_t>(statedSize) + 1, kReadLimit));
  size_t filled = 0;
  for (;;) {
    if (filled == content.size()) {
      // Full at the limit plus one byte, so the file is too large, and the check after the loop
      // reports it.
      if (content.size() == kReadLimit) break;
      // The file grew: a new buffer, and the old one wiped before it goes.
      std::string larger(std::min(content.size() * 2, kReadLimit), '\0');
      std::copy_n(content.data(), filled, larger.data());
      platform::wipeText(content);
      // `wipeContent` is bound to `content`, so the new buffer must end up under that name.
      content.swap(larger);
    }
    // The room asked for is never zero here, so a count of 0 means the end of the file.
    ssize_t count = ::read(fd, content.data() + filled, content.size() - filled);
    if (count < 0) {
      if (errno == EINTR) continue;
      return failure(kUncheckableText);
    }
    if (count == 0) break;
    filled += static_cast<size_t>(count);
  }
  if (filled > kMaxImportFileBytes) return failure(importFileTooLargeText(filled));
  return ImportFile{.bytes = platform::SecretBytes(std::span<const uint8_t>(
                        reinterpret_cast<const uint8_t*>(content.data()), filled))};
}

platform::Task<ImportFile> checkImportFileSize(std::filesystem::path path) {
  // The worker's function owns the path, so it does not depend on this frame's parameter.
  platform::Task<ImportFile> read =
      platform::runInWorker([path = std::move(path)] { return readImportFileNow(path); });
  co_return co_await read;
}

}  // namespace brimlode::data_tools
