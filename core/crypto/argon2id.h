#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/secret_bytes.h"

namespace brimlode::core {

struct Argon2idCost {
  uint32_t memoryKiB;
  uint32_t iterations;
  uint32_t parallelism;  // lanes, each computed on its own thread
};

// An error code of libargon2.
class Argon2Error : public std::runtime_error {
 public:
  explicit Argon2Error(int code);
  int code() const { return code_; }
  bool outOfMemory() const;

 private:
  int code_;
};

// Argon2id version 0x13 (RFC 9106) with optional secret key and associated data. Throws
// Argon2Error.
platform::SecretBytes argon2idHash(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                   const Argon2idCost& cost, size_t outputLength,
                                   std::span<const uint8_t> secret = {},
                                   std::span<const uint8_t> associatedData = {});

}  // namespace brimlode::core
