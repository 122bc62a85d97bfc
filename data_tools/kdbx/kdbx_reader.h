#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "data_tools/kdbx/kdbx_database.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools::kdbx {

// The most that the compressed content of a file may inflate to.
inline constexpr size_t kMaxInflatedBytes = size_t{256} << 20;

// Decrypted bytes: wiped on every path before they are freed.
struct KdbxBuffer {
  std::vector<uint8_t> bytes;
  KdbxBuffer() = default;
  explicit KdbxBuffer(size_t size) : bytes(size) {}
  KdbxBuffer(KdbxBuffer&&) = default;
  KdbxBuffer& operator=(KdbxBuffer&& other) noexcept;
  ~KdbxBuffer() { wipe(); }
  void wipe();
  // Shrinks without leaving the cut-off bytes behind.
  void resize(size_t size);
};

// The gzip-compressed content of a file, inflated; more than kMaxInflatedBytes raises
// KdbxDamagedError "Entpackte Daten zu groß.", a broken stream "Komprimierte Daten fehlerhaft.".
KdbxBuffer inflateKdbxPayload(std::span<const uint8_t> data);

// Opens a KDBX 3.1 or 4.x file with a password and gives its tree. Blocking and heavy (the key
// transformation): run it in a worker. A key that does not open the file raises
// KdbxWrongKeyError; a damaged or unsupported file KdbxDamagedError with the German reason; a
// set `cancel` flag ends the key transformation with KdbxCancelledError. Every decrypted buffer
// is wiped before it is freed.
KdbxDatabase readKdbx(std::span<const uint8_t> file, const platform::SecretBytes& password,
                      const std::atomic<bool>& cancel);

}  // namespace brimlode::data_tools::kdbx
