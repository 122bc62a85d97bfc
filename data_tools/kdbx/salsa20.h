#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace brimlode::data_tools::kdbx {

// The Salsa20/20 stream cipher with a 256-bit key and a 64-bit nonce, block counter from 0:
// the inner stream of KDBX 3 files (OpenSSL has no Salsa20).
class Salsa20 {
 public:
  Salsa20(std::span<const uint8_t, 32> key, std::span<const uint8_t, 8> nonce);
  ~Salsa20();
  Salsa20(const Salsa20&) = delete;
  Salsa20& operator=(const Salsa20&) = delete;

  // XORs the next bytes of the key stream into the data.
  void apply(std::span<uint8_t> data);

 private:
  void nextBlock();

  std::array<uint32_t, 16> state_{};
  std::array<uint8_t, 64> block_{};
  size_t used_ = 64;
};

}  // namespace brimlode::data_tools::kdbx
