/*
 * Opens an encrypted database file: reads the header, derives the keys, verifies and decrypts the
 * content, inflates it if needed and hands the XML to readKdbxXml. Version 4 authenticates
 * ciphertext blocks before decrypting, while the older layout decrypts first and then checks
 * hashes inside the clear text. Each layout has an early test that tells a wrong key from damage,
 * and it must come before the bulk of the data is handled. Clear text travels in KdbxBuffer, whose
 * move assignment and resize wipe what they drop. One InnerStream serves the whole document,
 * because its keystream runs on from value to value.
 */
#include "data_tools/kdbx/kdbx_reader.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "data_tools/kdbx/chacha20.h"
#include "data_tools/kdbx/kdbx_header.h"
#include "data_tools/kdbx/kdbx_key.h"
#include "data_tools/kdbx/kdbx_xml.h"
#include "data_tools/kdbx/salsa20.h"
#include "platform/base64.h"

namespace brimlode::data_tools::kdbx {

namespace {

constexpr std::array<uint8_t, 8> kSalsa20Nonce = {0xE8, 0x30, 0x09, 0x4B, 0x97, 0x20, 0x5D, 0x2A};

[[noreturn]] void damaged(const char* reason) { throw KdbxDamagedError(reason); }

using Buffer = KdbxBuffer;

// Hashes the parts in order as if they were one string, so key material need not be joined in a
// temporary buffer first.
platform::SecretBytes digestOf(const EVP_MD* md,
                               std::initializer_list<std::span<const uint8_t>> parts) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free);
  platform::SecretBytes digest(static_cast<size_t>(EVP_MD_get_size(md)));
  EVP_DigestInit_ex(context.get(), md, nullptr);
  for (std::span<const uint8_t> part : parts)
    EVP_DigestUpdate(context.get(), part.data(), part.size());
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest.data(), &length);
  return digest;
}

// Least significant byte first: 0x0102 gives 02 01 followed by six zero bytes.
std::array<uint8_t, 8> littleEndian64(uint64_t value) {
  std::array<uint8_t, 8> bytes{};
  for (size_t i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// The HMAC key of one block of KDBX 4 (the header is block 2^64 - 1).
platform::SecretBytes blockHmacKey(const platform::SecretBytes& hmacBase, uint64_t index) {
  // The index goes in front of the base key, so each block has a key of its own. The temporary
  // array lives until the end of this full expression, which keeps the span to it valid during the
  // call.
  return digestOf(EVP_sha512(), {littleEndian64(index), hmacBase.view()});
}

std::array<uint8_t, 32> hmacSha256(const platform::SecretBytes& key,
                                   std::initializer_list<std::span<const uint8_t>> parts) {
  std::array<uint8_t, 32> mac{};
  std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> algorithm(
      EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
  std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(
      EVP_MAC_CTX_new(algorithm.get()), EVP_MAC_CTX_free);
  char digest[] = "SHA256";
  // A length of 0 makes OpenSSL measure the string itself. The name sits in a local array because
  // the function takes a non-const char pointer.
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                         OSSL_PARAM_construct_end()};
  EVP_MAC_init(context.get(), key.data(), key.size(), params);
  for (std::span<const uint8_t> part : parts)
    EVP_MAC_update(context.get(), part.data(), part.size());
  size_t length = 0;
  EVP_MAC_final(context.get(), mac.data(), &length, mac.size());
  return mac;
}

bool sameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  // CRYPTO_memcmp takes the same time wherever the first difference lies. It needs equal lengths,
  // hence the size test in front.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Decrypts with the outer cipher. `padded`: CBC with PKCS#7 padding (a bad one is damage);
// otherwise whole blocks only, for the look at KDBX 3's first bytes.
Buffer decrypt(KdbxCipher cipher, const platform::SecretBytes& key, std::span<const uint8_t> iv,
               std::span<const uint8_t> data, bool padded) {
  // EVP_DecryptUpdate may need up to one block more room than its input. The surplus is cut off
  // once the real length is known.
  Buffer plain(data.size() + 16);
  if (cipher == KdbxCipher::chaCha20) {
    std::copy(data.begin(), data.end(), plain.bytes.begin());
    plain.resize(data.size());
    ChaCha20 stream(std::span<const uint8_t, 32>(key.data(), 32),
                    std::span<const uint8_t, 12>(iv.data(), 12));
    stream.apply(plain.bytes);
    return plain;
  }
  // CBC works on whole 16-byte blocks, and EVP takes the length as an int.
  if (data.size() % 16 != 0 || data.size() > INT_MAX) damaged("Datenblock beschädigt.");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          EVP_CIPHER_CTX_free);
  int written = 0;
  int last = 0;
  // With padding on, the update call holds back the last block and the final call checks and
  // strips it: 32 bytes of input leave 16 to 31. With padding off, all the bytes come through.
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), padded ? 1 : 0) != 1 ||
      EVP_DecryptUpdate(context.get(), plain.bytes.data(), &written, data.data(),
                        static_cast<int>(data.size())) != 1 ||
      EVP_DecryptFinal_ex(context.get(), plain.bytes.data() + written, &last) != 1) {
    damaged("Datenblock beschädigt.");
  }
  plain.resize(static_cast<size_t>(written + last));
  return plain;
}

}  // namespace

KdbxBuffer inflateKdbxPayload(std::span<const uint8_t> data) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own format.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) damaged("Komprimierte Daten fehlerhaft.");
  // Declared only after inflateInit2 has succeeded, so that inflateEnd runs on every way out, the
  // exceptions included.
  struct End {
    z_stream* s;
    ~End() { inflateEnd(s); }
  } end{&stream};
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), UINT_MAX));
  // Starts at four times the input, but at least 4096 bytes: 1 MiB of input gets 4 MiB. The one
  // byte above the limit tells content of exactly kMaxInflatedBytes, which is accepted, from
  // content that is larger.
  Buffer out(std::min(std::max<size_t>(data.size() * 4, 4096), kMaxInflatedBytes + 1));
  size_t filled = 0;
  for (;;) {
    if (filled == out.bytes.size()) {
      if (filled > kMaxInflatedBytes) damaged("Entpackte Daten zu groß.");
      // Grows through a second Buffer, not by resizing the vector, which would free the old
      // storage with clear text in it. The move assignment below wipes the old bytes first.
      Buffer larger(std::min(out.bytes.size() * 2, kMaxInflatedBytes + 1));
      std::copy_n(out.bytes.begin(), filled, larger.bytes.begin());
      out = std::move(larger);
    }
    stream.next_out = out.bytes.data() + filled;
    stream.avail_out = static_cast<uInt>(out.bytes.size() - filled);
    int result = inflate(&stream, Z_NO_FLUSH);
    filled = out.bytes.size() - stream.avail_out;
    if (filled > kMaxInflatedBytes) damaged("Entpackte Daten zu groß.");
    if (result == Z_STREAM_END) break;
    // Z_BUF_ERROR with no output room left only asks for a larger buffer, which the next turn
    // supplies. With room left it means that the input ended early, so truncated data fails here
    // and does not loop for ever.
    if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_out == 0)) {
      damaged("Komprimierte Daten fehlerhaft.");
    }
  }
  out.resize(filled);
  return out;
}

namespace {

// KDBX 4: the HMAC blocks after the header, joined.
Buffer readHmacBlocks(ByteReader& in, const platform::SecretBytes& hmacBase) {
  Buffer joined;
  // The joined data cannot be longer than what remains, so the appends below never reallocate.
  joined.bytes.reserve(in.remaining());
  for (uint64_t index = 0;; ++index) {
    std::span<const uint8_t> mac = in.take(32);
    std::span<const uint8_t> sizeBytes = in.take(4);
    // The size is a signed 32-bit value. A negative one must be refused before the cast to size_t
    // turns it into a huge number.
    const auto size = static_cast<int32_t>(littleEndian(sizeBytes));
    if (size < 0) damaged("Datenblock beschädigt.");
    if (static_cast<size_t>(size) > in.remaining()) damaged("Datei ist unvollständig.");
    std::span<const uint8_t> data = in.take(static_cast<size_t>(size));
    // The MAC covers index, size and data, so a moved block or a changed length fails too. It is
    // checked before the test for the empty block, so the end marker must be genuine as well and a
    // cut between two blocks does not pass for the end.
    if (!sameBytes(mac, hmacSha256(blockHmacKey(hmacBase, index),
                                   {littleEndian64(index), sizeBytes, data}))) {
      damaged("Datenblock beschädigt.");
    }
    if (size == 0) return joined;
    joined.bytes.insert(joined.bytes.end(), data.begin(), data.end());
  }
}

// KDBX 3: the hashed blocks of the decrypted content, joined.
Buffer readHashedBlocks(std::span<const uint8_t> content) {
  ByteReader in(content);
  Buffer joined;
  // Room for all of it at once: a growing buffer would leave clear text behind in freed memory.
  joined.bytes.reserve(content.size());
  for (uint32_t expected = 0;; ++expected) {
    // Block numbers must run 0, 1, 2 without a gap.
    if (in.u32() != expected) damaged("Datenblock beschädigt.");
    std::span<const uint8_t> hash = in.take(32);
    const uint32_t size = in.u32();
    if (size > in.remaining()) damaged("Datei ist unvollständig.");
    std::span<const uint8_t> data = in.take(size);
    if (size == 0) {
      // The empty block that ends the list carries 32 zero bytes in place of a hash.
      if (std::any_of(hash.begin(), hash.end(), [](uint8_t b) { return b != 0; })) {
        damaged("Datenblock beschädigt.");
      }
      return joined;
    }
    std::array<uint8_t, 32> actual{};
    SHA256(data.data(), data.size(), actual.data());
    if (!sameBytes(hash, actual)) damaged("Datenblock beschädigt.");
    joined.bytes.insert(joined.bytes.end(), data.begin(), data.end());
  }
}

// The stream that hides protected values.
class InnerStream {
 public:
  // Sets up the cipher named by the id and reports the choice through `kind`. An unknown id is
  // refused here, before any value is read.
  InnerStream(uint32_t id, std::span<const uint8_t> key, KdbxInnerStream& kind) {
    if (id == 2) {
      kind = KdbxInnerStream::salsa20;
      platform::SecretBytes hashed = digestOf(EVP_sha256(), {key});
      stream_.emplace<Salsa20>(std::span<const uint8_t, 32>(hashed.data(), 32), kSalsa20Nonce);
    } else if (id == 3) {
      kind = KdbxInnerStream::chaCha20;
      platform::SecretBytes hashed = digestOf(EVP_sha512(), {key});
      // The 64-byte digest supplies both secrets: bytes 0 to 31 are the key, 32 to 43 the nonce,
      // and the last 20 stay unused.
      stream_.emplace<ChaCha20>(std::span<const uint8_t, 32>(hashed.data(), 32),
                                std::span<const uint8_t, 12>(hashed.data() + 32, 12));
    } else if (id == 0) {
      // The variant stays at monostate, so apply() leaves the data as it is.
      kind = KdbxInnerStream::none;
    } else {
      damaged("Verschlüsselungsverfahren wird nicht unterstützt.");
    }
  }
  // Each call goes on in the keystream where the last one stopped. Skipping a value or changing
  // the order garbles every later one.
  void apply(std::span<uint8_t> data) {
    if (auto* salsa = std::get_if<Salsa20>(&stream_)) salsa->apply(data);
    if (auto* chacha = std::get_if<ChaCha20>(&stream_)) chacha->apply(data);
  }

 private:
  std::variant<std::monostate, Salsa20, ChaCha20> stream_;
};

}  // namespace

KdbxBuffer& KdbxBuffer::operator=(KdbxBuffer&& other) noexcept {
  // Must come before the move: the vector's own assignment would release the old storage
  // uncleaned.
  wipe();
  bytes = std::move(other.bytes);
  return *this;
}

void KdbxBuffer::wipe() { OPENSSL_cleanse(bytes.data(), bytes.size()); }

void KdbxBuffer::resize(size_t size) {
  // `size` must not exceed the current size, or the subtraction wraps. The tail is wiped before
  // the vector shrinks, because wipe() covers only the bytes within size().
  OPENSSL_cleanse(bytes.data() + size, bytes.size() - size);
  bytes.resize(size);
}

KdbxDatabase readKdbx(std::span<const uint8_t> file, const platform::SecretBytes& password,
                      const std::atomic<bool>& cancel) {
  const KdbxHeader header = readKdbxHeader(file);
  const bool v4 = header.majorVersion == 4;
  const std::span<const uint8_t> headerBytes = file.first(header.length);
  ByteReader in(file.subspan(header.length));
  std::span<const uint8_t> storedHeaderMac;
  if (v4) {
    // The plain hash needs no key, so a damaged header is reported before the slow key derivation
    // starts.
    std::span<const uint8_t> storedHash = in.take(32);
    storedHeaderMac = in.take(32);
    std::array<uint8_t, 32> hash{};
    SHA256(headerBytes.data(), headerBytes.size(), hash.data());
    if (!sameBytes(storedHash, hash)) damaged("Prüfsumme der Kopfdaten stimmt nicht.");
  } else if (in.remaining() < 32) {
    damaged("Datei ist unvollständig.");
  }

  platform::SecretBytes transformed = transformKey(compositeKeyOf(password), header.kdf, cancel);
  const platform::SecretBytes masterKey =
      digestOf(EVP_sha256(), {header.masterSeed, transformed.view()});

  KdbxDatabase database;
  database.majorVersion = header.majorVersion;
  database.minorVersion = header.minorVersion;
  database.cipher = header.cipher;
  database.kdf = header.kdf.kdf;

  Buffer payload;
  std::optional<InnerStream> inner;
  std::optional<std::string> headerHash;
  if (v4) {
    // The extra byte 1 at the end makes the MAC base differ from the master key, which is hashed
    // from the same seed and transformed key.
    const std::array<uint8_t, 1> one = {1};
    const platform::SecretBytes hmacBase =
        digestOf(EVP_sha512(), {header.masterSeed, transformed.view(), one});
    // The header's hash has already matched, so a mismatch here is put down to the password. Block
    // failures after this point count as damage.
    if (!sameBytes(storedHeaderMac,
                   hmacSha256(blockHmacKey(hmacBase, UINT64_MAX), {headerBytes}))) {
      throw KdbxWrongKeyError();
    }
    Buffer encrypted = readHmacBlocks(in, hmacBase);
    payload = decrypt(header.cipher, masterKey, header.encryptionIv, encrypted.bytes, true);
    if (header.gzip) payload = inflateKdbxPayload(payload.bytes);
    // The inner header: the protected-value stream and binaries (not needed here).
    ByteReader innerHeader(payload.bytes);
    // Stays 0, meaning no inner stream, when the field is absent.
    uint32_t streamId = 0;
    std::vector<uint8_t> streamKey;
    for (;;) {
      const uint8_t id = innerHeader.u8();
      const uint32_t length = innerHeader.u32();
      if (length > innerHeader.remaining()) damaged("Datei ist unvollständig.");
      std::span<const uint8_t> data = innerHeader.take(length);
      if (id == 0) break;
      // An id field that is not 4 bytes long becomes UINT32_MAX, which InnerStream refuses as
      // unsupported.
      if (id == 1) streamId = static_cast<uint32_t>(length == 4 ? littleEndian(data) : UINT32_MAX);
      if (id == 2) streamKey.assign(data.begin(), data.end());
    }
    inner.emplace(streamId, streamKey, database.innerStream);
    // A plain vector does not clean itself, so the key is wiped by hand once the stream has been
    // set up.
    OPENSSL_cleanse(streamKey.data(), streamKey.size());
    // Everything after the end field is the XML. It moves to a buffer of its own, and assigning
    // that to `payload` wipes the earlier content.
    const size_t xmlStart = innerHeader.position();
    Buffer xml;
    xml.bytes.assign(payload.bytes.begin() + static_cast<ptrdiff_t>(xmlStart), payload.bytes.end());
    payload = std::move(xml);
  } else {
    std::span<const uint8_t> encrypted = file.subspan(header.length);
    // The first bytes decide whether the key is right; a damaged rest is damage, not the key.
    Buffer start =
        decrypt(header.cipher, masterKey, header.encryptionIv, encrypted.first(32), false);
    // CBC decrypts from the front, so two blocks are enough to compare with the header's start
    // bytes.
    if (!sameBytes(start.bytes, header.streamStartBytes)) throw KdbxWrongKeyError();
    Buffer content = decrypt(header.cipher, masterKey, header.encryptionIv, encrypted, true);
    // Stripped padding can leave too little: 32 encrypted bytes give at most 31 here.
    if (content.bytes.size() < 32) damaged("Datenblock beschädigt.");
    // Skips the 32 start bytes compared above. The hashes cover the data as stored, so inflating
    // has to wait until the blocks are joined.
    payload = readHashedBlocks(std::span<const uint8_t>(content.bytes).subspan(32));
    if (header.gzip) payload = inflateKdbxPayload(payload.bytes);
    inner.emplace(header.innerRandomStreamId, header.protectedStreamKey, database.innerStream);
    std::array<uint8_t, 32> hash{};
    SHA256(headerBytes.data(), headerBytes.size(), hash.data());
    // Encoded as base64 to compare with the text in the XML. For version 4 it stays unset, as the
    // header was checked above.
    headerHash = platform::base64Encode(std::span<const uint8_t>(hash));
  }
  // The lambda refers to the one stream in `inner`, so its position carries over between values.
  readKdbxXml(
      payload.bytes, [&](std::span<uint8_t> value) { inner->apply(value); }, headerHash, database);
  return database;
}

}  // namespace brimlode::data_tools::kdbx
