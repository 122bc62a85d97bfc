#pragma once

#include <cstdint>
#include <span>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace brimlode::data_tools::kdbx {

// The ChaCha20 stream cipher of RFC 7539 (256-bit key, 96-bit nonce, 32-bit block counter) on
// OpenSSL: the outer cipher and the inner stream of KDBX 4 files.
class ChaCha20 {
 public:
  ChaCha20(std::span<const uint8_t, 32> key, std::span<const uint8_t, 12> nonce,
           uint32_t counter = 0);
  ~ChaCha20();
  ChaCha20(const ChaCha20&) = delete;
  ChaCha20& operator=(const ChaCha20&) = delete;

  // XORs the next bytes of the key stream into the data.
  void apply(std::span<uint8_t> data);

 private:
  EVP_CIPHER_CTX* context_;
};

}  // namespace brimlode::data_tools::kdbx
