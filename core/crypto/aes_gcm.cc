/*
 * Seals and opens byte strings with AES-256-GCM through OpenSSL's EVP interface. Both directions
 * share the same start: check the lengths, set up a context with key and nonce, then feed the
 * associated data before the text. Sealing reads the tag after the final step, while opening sets
 * the expected tag before it, and only that final step decides whether the plaintext may be
 * returned.
 */
#include "core/crypto/aes_gcm.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <string>

#include "core/crypto/openssl_error.h"

namespace brimlode::core {

namespace {

// The one cipher object of all seals, fetched on first use; it holds no per-call state.
const EVP_CIPHER* vaultCipher() {
  // The static is initialised once, even with several threads calling. A failed fetch is
  // remembered as null, so later calls throw as well.
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
  if (cipher == nullptr) throw std::runtime_error("OpenSSL: AES-256-GCM is not available");
  return cipher;
}

// The name in what starts the message, as in "key must be 32 bytes, got 16".
void requireLength(std::span<const uint8_t> bytes, size_t expected, const char* what) {
  if (bytes.size() != expected) {
    throw std::invalid_argument(std::string(what) + " must be " + std::to_string(expected) +
                                " bytes, got " + std::to_string(bytes.size()));
  }
}

// EVP takes lengths as int. A size above 2147483647 is refused because the cast could turn it
// negative.
int checkedLength(size_t length) {
  if (length > static_cast<size_t>(INT_MAX)) throw std::invalid_argument("data too long");
  return static_cast<int>(length);
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// A context set up with the key and nonce; EVP_CIPHER_CTX_free wipes the key schedule.
CipherContext startCipher(bool encrypt, const platform::SecretBytes& key,
                          std::span<const uint8_t> nonce) {
  // OpenSSL gets bare pointers and reads 32 key bytes and 12 nonce bytes, GCM's default nonce
  // length, so shorter buffers would be read past their end.
  requireLength(key.view(), kAesGcmKeyLength, "key");
  requireLength(nonce, kAesGcmNonceLength, "nonce");
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throwOpenSslError("EVP_CIPHER_CTX_new");
  checkOpenSsl(EVP_CipherInit_ex2(context.get(), vaultCipher(), key.data(), nonce.data(),
                                  encrypt ? 1 : 0, nullptr),
               "cipher init");
  return context;
}

// The null output pointer tells EVP that these bytes are authenticated but not encrypted. This has
// to come before the first text byte. Empty data may be skipped, since it gives the same tag as
// none.
void addAssociatedData(EVP_CIPHER_CTX* context, std::span<const uint8_t> aad) {
  if (aad.empty()) return;
  int ignored = 0;
  checkOpenSsl(EVP_CipherUpdate(context, nullptr, &ignored, aad.data(), checkedLength(aad.size())),
               "aad");
}

}  // namespace

AesGcmSealed aesGcmSeal(const platform::SecretBytes& key, std::span<const uint8_t> plaintext,
                        std::span<const uint8_t> aad) {
  // GCM adds no padding, so the ciphertext buffer can have its final size from the start.
  AesGcmSealed sealed{std::vector<uint8_t>(plaintext.size()), {}, {}};
  checkOpenSsl(RAND_bytes(sealed.nonce.data(), static_cast<int>(sealed.nonce.size())),
               "RAND_bytes");
  CipherContext context = startCipher(true, key, sealed.nonce);
  addAssociatedData(context.get(), aad);
  int written = 0;
  // An empty plaintext skips the update but still gets a tag, which then covers only the
  // associated data.
  if (!plaintext.empty()) {
    checkOpenSsl(EVP_EncryptUpdate(context.get(), sealed.ciphertext.data(), &written,
                                   plaintext.data(), checkedLength(plaintext.size())),
                 "encrypt");
  }
  // The final step writes no further bytes in GCM; it completes the tag, which cannot be fetched
  // before.
  int finalWritten = 0;
  checkOpenSsl(
      EVP_EncryptFinal_ex(context.get(), sealed.ciphertext.data() + written, &finalWritten),
      "encrypt final");
  checkOpenSsl(
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagLength, sealed.tag.data()),
      "get tag");
  return sealed;
}

platform::SecretBytes aesGcmOpen(const platform::SecretBytes& key,
                                 std::span<const uint8_t> ciphertext,
                                 std::span<const uint8_t> nonce, std::span<const uint8_t> tag,
                                 std::span<const uint8_t> aad) {
  // A shorter tag would be accepted by OpenSSL and weaken the check, so the length is fixed.
  requireLength(tag, kAesGcmTagLength, "tag");
  CipherContext context = startCipher(false, key, nonce);
  addAssociatedData(context.get(), aad);
  platform::SecretBytes plaintext(ciphertext.size());
  int written = 0;
  if (!ciphertext.empty()) {
    checkOpenSsl(EVP_DecryptUpdate(context.get(), plaintext.data(), &written, ciphertext.data(),
                                   checkedLength(ciphertext.size())),
                 "decrypt");
  }
  // The control call takes a non-const pointer, so the tag goes into a local copy instead of
  // having its const cast away.
  std::array<uint8_t, kAesGcmTagLength> expectedTag;
  std::copy(tag.begin(), tag.end(), expectedTag.begin());
  checkOpenSsl(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagLength,
                                   expectedTag.data()),
               "set tag");
  int finalWritten = 0;
  if (EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &finalWritten) != 1) {
    // A mismatch is an expected outcome, so its entries are cleared from the thread's error queue,
    // where a later failure could otherwise report them.
    ERR_clear_error();
    // The buffer already holds decrypted bytes that failed authentication; they are wiped and
    // never reach the caller.
    plaintext.wipe();
    throw AesGcmAuthenticationError();
  }
  return plaintext;
}

}  // namespace brimlode::core
