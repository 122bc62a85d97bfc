/*
 * Runs OpenSSL's ChaCha20 over buffers in place. The constructor sets key, counter and nonce once,
 * and each apply call continues the key stream where the last one ended, so data has to be passed
 * in stream order. As the cipher is an XOR, the same call encrypts and decrypts.
 */
#include "data_tools/kdbx/chacha20.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <climits>
#include <stdexcept>

namespace brimlode::data_tools::kdbx {

ChaCha20::ChaCha20(std::span<const uint8_t, 32> key, std::span<const uint8_t, 12> nonce,
                   uint32_t counter)
    : context_(EVP_CIPHER_CTX_new()) {
  // OpenSSL takes the block counter (little-endian) and the nonce as one 16-byte IV.
  std::array<uint8_t, 16> iv{};
  // Counter 1 becomes the bytes 01 00 00 00.
  for (int i = 0; i < 4; ++i) iv[static_cast<size_t>(i)] = static_cast<uint8_t>(counter >> (8 * i));
  std::copy(nonce.begin(), nonce.end(), iv.begin() + 4);
  if (context_ == nullptr ||
      EVP_EncryptInit_ex(context_, EVP_chacha20(), nullptr, key.data(), iv.data()) != 1) {
    // A constructor that throws gets no destructor call, so the context is freed here; freeing
    // null does nothing.
    EVP_CIPHER_CTX_free(context_);
    throw std::runtime_error("ChaCha20 could not be set up");
  }
}

ChaCha20::~ChaCha20() { EVP_CIPHER_CTX_free(context_); }

void ChaCha20::apply(std::span<uint8_t> data) {
  while (!data.empty()) {
    // OpenSSL takes the length as an int, so larger buffers go through in pieces.
    int length = static_cast<int>(std::min<size_t>(data.size(), INT_MAX / 2));
    int written = 0;
    if (EVP_EncryptUpdate(context_, data.data(), &written, data.data(), length) != 1) {
      throw std::runtime_error("ChaCha20 failed");
    }
    data = data.subspan(static_cast<size_t>(length));
  }
}

}  // namespace brimlode::data_tools::kdbx
