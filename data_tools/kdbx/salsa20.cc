/*
 * Generates the Salsa20 keystream in 64-byte blocks and XORs it into data in place, so the same
 * call encrypts and decrypts. The constructor lays out constants, key, nonce and counter;
 * nextBlock derives a block from them and apply uses it up byte by byte.
 */
#include "data_tools/kdbx/salsa20.h"

#include <openssl/crypto.h>

namespace brimlode::data_tools::kdbx {

namespace {

uint32_t load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// `c` must lie between 1 and 31, since shifting by 32 is undefined.
uint32_t rotl(uint32_t v, int c) { return (v << c) | (v >> (32 - c)); }

void quarterRound(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d) {
  b ^= rotl(a + d, 7);
  c ^= rotl(b + a, 9);
  d ^= rotl(c + b, 13);
  a ^= rotl(d + c, 18);
}

}  // namespace

Salsa20::Salsa20(std::span<const uint8_t, 32> key, std::span<const uint8_t, 8> nonce) {
  // "expand 32-byte k"
  state_[0] = 0x61707865;
  state_[5] = 0x3320646e;
  state_[10] = 0x79622d32;
  state_[15] = 0x6b206574;
  for (int i = 0; i < 4; ++i) {
    state_[1 + i] = load32(key.data() + 4 * i);
    state_[11 + i] = load32(key.data() + 16 + 4 * i);
  }
  state_[6] = load32(nonce.data());
  state_[7] = load32(nonce.data() + 4);
  state_[8] = state_[9] = 0;
}

Salsa20::~Salsa20() {
  OPENSSL_cleanse(state_.data(), sizeof state_);
  OPENSSL_cleanse(block_.data(), block_.size());
}

void Salsa20::nextBlock() {
  std::array<uint32_t, 16> x = state_;
  for (int round = 0; round < 10; ++round) {
    // Columns, then rows.
    quarterRound(x[0], x[4], x[8], x[12]);
    quarterRound(x[5], x[9], x[13], x[1]);
    quarterRound(x[10], x[14], x[2], x[6]);
    quarterRound(x[15], x[3], x[7], x[11]);
    quarterRound(x[0], x[1], x[2], x[3]);
    quarterRound(x[5], x[6], x[7], x[4]);
    quarterRound(x[10], x[11], x[8], x[9]);
    quarterRound(x[15], x[12], x[13], x[14]);
  }
  for (size_t i = 0; i < 16; ++i) {
    // Adding the input state back keeps the rounds from simply being run backwards.
    uint32_t word = x[i] + state_[i];
    for (size_t b = 0; b < 4; ++b) block_[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
  }
  OPENSSL_cleanse(x.data(), sizeof x);
  // Words 8 and 9 form one 64-bit block counter: the carry comes when word 8 wraps to 0.
  if (++state_[8] == 0) ++state_[9];
  used_ = 0;
}

void Salsa20::apply(std::span<uint8_t> data) {
  for (uint8_t& byte : data) {
    // Left-over bytes serve the next call: after 10 bytes of a fresh block, it starts at byte 10.
    if (used_ == block_.size()) nextBlock();
    byte ^= block_[used_++];
  }
}

}  // namespace brimlode::data_tools::kdbx
