/*
 * Reads the header at the start of a KDBX 3 or 4 file into a KdbxHeader. readKdbxHeader checks
 * signatures and version, collects the fields through a ByteReader and judges most of them only
 * after the end field, so their order does not matter. Both versions fill the same KdfParameters,
 * version 4 from a dictionary and version 3 from separate fields. A missing or malformed required
 * field throws KdbxDamagedError, so a returned header has a known cipher, an IV that fits it and a
 * 32-byte master seed.
 */
#include "data_tools/kdbx/kdbx_header.h"

#include <algorithm>
#include <array>

namespace brimlode::data_tools::kdbx {

namespace {

constexpr uint32_t kSignature1 = 0x9AA2D903;
constexpr uint32_t kSignature2 = 0xB54BFB67;
// The second signature of the older KDB format, which is not read.
constexpr uint32_t kSignature2Kdb = 0xB54BFB65;

using Uuid = std::array<uint8_t, 16>;
constexpr Uuid kAes256Uuid = {0x31, 0xc1, 0xf2, 0xe6, 0xbf, 0x71, 0x43, 0x50,
                              0xbe, 0x58, 0x05, 0x21, 0x6a, 0xfc, 0x5a, 0xff};
constexpr Uuid kChaCha20Uuid = {0xd6, 0x03, 0x8a, 0x2b, 0x8b, 0x6f, 0x4c, 0xb5,
                                0xa5, 0x24, 0x33, 0x9a, 0x31, 0xdb, 0xb5, 0x9a};
constexpr Uuid kAesKdfUuid = {0xc9, 0xd9, 0xf3, 0x9a, 0x62, 0x8a, 0x44, 0x60,
                              0xbf, 0x74, 0x0d, 0x08, 0xc1, 0x8a, 0x4f, 0xea};
constexpr Uuid kAesKdfKdbx4Uuid = {0x7c, 0x02, 0xbb, 0x82, 0x79, 0xa7, 0x4a, 0xc0,
                                   0x92, 0x7d, 0x11, 0x4a, 0x00, 0x64, 0x82, 0x38};
constexpr Uuid kArgon2dUuid = {0xef, 0x63, 0x6d, 0xdf, 0x8c, 0x29, 0x44, 0x4b,
                               0x91, 0xf7, 0xa9, 0xa4, 0x03, 0xe3, 0x0a, 0x0c};
constexpr Uuid kArgon2idUuid = {0x9e, 0x29, 0x8b, 0x19, 0x56, 0xdb, 0x47, 0x73,
                                0xb2, 0x3d, 0xfc, 0x3e, 0xc6, 0xf0, 0xa1, 0xe6};

// The numbers are the id bytes in the file. Version 3 needs ids 5, 6 and 9 for its key derivation
// and stream start, version 4 needs 11.
enum FieldId : uint8_t {
  kEnd = 0,
  kCipherId = 2,
  kCompressionFlags = 3,
  kMasterSeed = 4,
  kTransformSeed = 5,
  kTransformRounds = 6,
  kEncryptionIv = 7,
  kProtectedStreamKey = 8,
  kStreamStartBytes = 9,
  kInnerRandomStreamId = 10,
  kKdfParameters = 11,
};

// noreturn tells the compiler that a failed check does not fall through into the code after it.
[[noreturn]] void damaged(const char* reason) { throw KdbxDamagedError(reason); }
[[noreturn]] void badHeader() { damaged("Kopfdaten fehlerhaft."); }

// The size is compared first: std::equal runs over `bytes`, so a longer field would read past the
// UUID and an empty one would match any.
bool equals(std::span<const uint8_t> bytes, const Uuid& uuid) {
  return bytes.size() == uuid.size() && std::equal(bytes.begin(), bytes.end(), uuid.begin());
}

std::vector<uint8_t> copyOf(std::span<const uint8_t> bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The stored size has to be exact. The callers ask for 4 or 8 bytes, which fit the 64-bit result.
uint64_t fixedInteger(std::span<const uint8_t> bytes, size_t size) {
  if (bytes.size() != size) badHeader();
  return littleEndian(bytes);
}

// A VariantDictionary: typed values by name, version 1.x.
struct VariantValue {
  uint8_t type;
  std::vector<uint8_t> bytes;
};

std::map<std::string, VariantValue> readVariantDictionary(std::span<const uint8_t> data) {
  ByteReader in(data);
  // Only the high byte, the major version, counts: 0x0100 and 0x0101 pass, 0x0200 is refused.
  if ((in.u16() >> 8) != 0x01) damaged("Schlüsselableitung wird nicht unterstützt.");
  std::map<std::string, VariantValue> values;
  // An item is a type, a name with its length and a value with its length; type 0 ends the list. A
  // name that comes twice keeps its last value.
  for (;;) {
    uint8_t type = in.u8();
    if (type == 0) return values;
    uint32_t nameLength = in.u32();
    // take would refuse this length too, but as an incomplete file; here the fault lies within a
    // header field, and the message says so.
    if (nameLength > in.remaining()) badHeader();
    std::span<const uint8_t> name = in.take(nameLength);
    uint32_t valueLength = in.u32();
    if (valueLength > in.remaining()) badHeader();
    values[std::string(name.begin(), name.end())] = {type, copyOf(in.take(valueLength))};
  }
}

KdfParameters kdfFromDictionary(std::span<const uint8_t> data) {
  std::map<std::string, VariantValue> values = readVariantDictionary(data);
  // A missing optional value gives empty bytes, but one stored with a type other than 0x42 is
  // refused even then.
  auto bytesOf = [&](const char* name, bool required) -> std::vector<uint8_t> {
    auto it = values.find(name);
    if (it == values.end()) {
      if (required) badHeader();
      return {};
    }
    if (it->second.type != 0x42) badHeader();
    return it->second.bytes;
  };
  // Type and size are checked as a pair: 0x05 with 8 bytes, 0x04 with 4. The 4-byte values
  // therefore lose nothing in the casts to uint32_t below.
  auto integer = [&](const char* name, uint8_t type, size_t size) -> uint64_t {
    auto it = values.find(name);
    if (it == values.end() || it->second.type != type) badHeader();
    return fixedInteger(it->second.bytes, size);
  };
  std::vector<uint8_t> uuid = bytesOf("$UUID", true);
  KdfParameters kdf;
  // Two UUIDs lead to the same derivation with the same parameters.
  if (equals(uuid, kAesKdfUuid) || equals(uuid, kAesKdfKdbx4Uuid)) {
    kdf.kdf = KdbxKdf::aesKdf;
    kdf.rounds = integer("R", 0x05, 8);
    kdf.salt = bytesOf("S", true);
    if (kdf.salt.size() != 32) badHeader();
  } else if (equals(uuid, kArgon2dUuid) || equals(uuid, kArgon2idUuid)) {
    kdf.kdf = equals(uuid, kArgon2dUuid) ? KdbxKdf::argon2d : KdbxKdf::argon2id;
    kdf.salt = bytesOf("S", true);
    kdf.parallelism = static_cast<uint32_t>(integer("P", 0x04, 4));
    kdf.memoryBytes = integer("M", 0x05, 8);
    kdf.iterations = integer("I", 0x05, 8);
    kdf.version = static_cast<uint32_t>(integer("V", 0x04, 4));
    kdf.secret = bytesOf("K", false);
    kdf.associatedData = bytesOf("A", false);
  } else {
    damaged("Schlüsselableitung wird nicht unterstützt.");
  }
  return kdf;
}

}  // namespace

uint64_t littleEndian(std::span<const uint8_t> bytes) {
  uint64_t value = 0;
  // Starts at the last byte, the most significant one: 10 27 gives 0x27, then 0x2710, which is
  // 10000. Testing before the decrement lets the unsigned index end at 0 without another round. No
  // bytes give 0.
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

std::span<const uint8_t> ByteReader::take(size_t count) {
  // Compared with what is left instead of adding to the position, so a huge count cannot overflow.
  // On failure the position stays where it was.
  if (count > remaining()) damaged("Datei ist unvollständig.");
  std::span<const uint8_t> part = bytes_.subspan(position_, count);
  position_ += count;
  return part;
}

uint64_t ByteReader::little(size_t count) { return littleEndian(take(count)); }

KdbxHeader readKdbxHeader(std::span<const uint8_t> file) {
  if (file.size() < 12) damaged("Kein KDBX-Format.");
  ByteReader in(file);
  const uint32_t first = in.u32();
  const uint32_t second = in.u32();
  // Told apart so that a KDB file is reported as an unsupported version, not as a foreign format.
  if (first == kSignature1 && second == kSignature2Kdb) {
    damaged("Version wird nicht unterstützt.");
  }
  if (first != kSignature1 || second != kSignature2) damaged("Kein KDBX-Format.");
  KdbxHeader header;
  // The minor version comes first in the file.
  header.minorVersion = in.u16();
  header.majorVersion = in.u16();
  const bool v4 = header.majorVersion == 4;
  // Any 3.x is accepted, but of version 4 only 4.0 and 4.1.
  if (!(header.majorVersion == 3 || (v4 && header.minorVersion <= 1))) {
    damaged("Version wird nicht unterstützt.");
  }
  // These spans point into `file` and serve only within this function. What goes into the header
  // is copied, so it does not depend on the file's buffer.
  std::optional<std::span<const uint8_t>> cipher, compression, kdfParameters, transformSeed,
      transformRounds;
  for (;;) {
    const uint8_t id = in.u8();
    // The length field has four bytes in version 4 and two in version 3.
    const uint32_t length = v4 ? in.u32() : in.u16();
    if (length > in.remaining()) damaged("Datei ist unvollständig.");
    // The length is at most the rest of the file here, so the sum cannot overflow.
    if (in.position() + length > kMaxHeaderBytes) badHeader();
    // Taken before the test for the end field, whose own data also counts towards header.length.
    std::span<const uint8_t> data = in.take(length);
    if (id == kEnd) break;
    // A field that comes twice keeps its last value.
    switch (id) {
      case kCipherId:
        cipher = data;
        break;
      case kCompressionFlags:
        compression = data;
        break;
      case kMasterSeed:
        header.masterSeed = copyOf(data);
        break;
      case kTransformSeed:
        transformSeed = data;
        break;
      case kTransformRounds:
        transformRounds = data;
        break;
      case kEncryptionIv:
        header.encryptionIv = copyOf(data);
        break;
      case kProtectedStreamKey:
        header.protectedStreamKey = copyOf(data);
        break;
      case kStreamStartBytes:
        header.streamStartBytes = copyOf(data);
        break;
      case kInnerRandomStreamId:
        header.innerRandomStreamId = static_cast<uint32_t>(fixedInteger(data, 4));
        break;
      case kKdfParameters:
        kdfParameters = data;
        break;
      default:
        break;  // comments, public custom data
    }
  }
  header.length = in.position();

  if (!cipher) badHeader();
  if (equals(*cipher, kAes256Uuid)) {
    header.cipher = KdbxCipher::aes256Cbc;
  } else if (equals(*cipher, kChaCha20Uuid)) {
    header.cipher = KdbxCipher::chaCha20;
  } else {
    damaged("Verschlüsselungsverfahren wird nicht unterstützt.");
  }
  // AES-CBC takes a 16-byte block as its IV, ChaCha20 the 12-byte nonce its constructor expects.
  const size_t ivLength = header.cipher == KdbxCipher::aes256Cbc ? 16 : 12;
  if (header.encryptionIv.size() != ivLength || header.masterSeed.size() != 32) badHeader();
  if (!compression) badHeader();
  const uint64_t flags = fixedInteger(*compression, 4);
  // 0 stands for plain data and 1 for gzip.
  if (flags > 1) damaged("Komprimierte Daten fehlerhaft.");
  header.gzip = flags == 1;

  if (v4) {
    if (!kdfParameters) badHeader();
    header.kdf = kdfFromDictionary(*kdfParameters);
  } else {
    // Version 3 names no derivation: it is AES-KDF with the seed as salt, and the round count has
    // to be 8 bytes long.
    if (!transformSeed || !transformRounds || transformSeed->size() != 32 ||
        header.streamStartBytes.size() != 32) {
      badHeader();
    }
    header.kdf.kdf = KdbxKdf::aesKdf;
    header.kdf.salt = copyOf(*transformSeed);
    header.kdf.rounds = fixedInteger(*transformRounds, 8);
  }
  return header;
}

}  // namespace brimlode::data_tools::kdbx
