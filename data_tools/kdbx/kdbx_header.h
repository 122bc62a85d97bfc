#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data_tools/kdbx/kdbx_database.h"

namespace brimlode::data_tools::kdbx {

// The most a header may take: real ones are a few hundred bytes.
inline constexpr size_t kMaxHeaderBytes = size_t{1} << 20;

// Bounded reads of little-endian values; a read past the end is a truncated file.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }
  std::span<const uint8_t> take(size_t count);
  uint8_t u8() { return take(1)[0]; }
  uint16_t u16() { return static_cast<uint16_t>(little(2)); }
  uint32_t u32() { return static_cast<uint32_t>(little(4)); }
  uint64_t u64() { return little(8); }

 private:
  uint64_t little(size_t count);

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

uint64_t littleEndian(std::span<const uint8_t> bytes);

// The parameters of the key derivation (the KDF of KDBX 4, or the transform of KDBX 3).
struct KdfParameters {
  KdbxKdf kdf = KdbxKdf::aesKdf;
  std::vector<uint8_t> salt{};  // AES-KDF seed, or Argon2 salt
  uint64_t rounds = 0;          // AES-KDF
  uint64_t memoryBytes = 0;     // Argon2
  uint64_t iterations = 0;
  uint32_t parallelism = 0;
  uint32_t version = 0;
  std::vector<uint8_t> secret{};
  std::vector<uint8_t> associatedData{};
};

// The outer header, read and checked for the fields the version needs.
struct KdbxHeader {
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  KdbxCipher cipher = KdbxCipher::aes256Cbc;
  bool gzip = false;
  std::vector<uint8_t> masterSeed;
  std::vector<uint8_t> encryptionIv;
  KdfParameters kdf;
  // KDBX 3 only; KDBX 4 keeps them in the inner header.
  std::vector<uint8_t> protectedStreamKey;
  std::vector<uint8_t> streamStartBytes;
  uint32_t innerRandomStreamId = 0;
  // The bytes the header takes, from the signature to its end field.
  size_t length = 0;
};

// Reads the header at the start of the file. Raises KdbxDamagedError with the reason.
KdbxHeader readKdbxHeader(std::span<const uint8_t> file);

}  // namespace brimlode::data_tools::kdbx
