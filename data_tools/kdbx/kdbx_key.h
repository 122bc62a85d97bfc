#pragma once

#include <atomic>
#include <cstdint>

#include "data_tools/kdbx/kdbx_header.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools::kdbx {

// The bounds a file's own key derivation parameters must keep: a crafted file could otherwise
// ask the worker for terabytes or for 2^64 rounds.
inline constexpr uint64_t kMaxArgon2MemoryBytes = uint64_t{1} << 30;
inline constexpr uint64_t kMaxArgon2MemoryTimesIterations = uint64_t{64} << 30;
inline constexpr uint64_t kMaxAesKdfRounds = uint64_t{1} << 32;

// SHA-256(SHA-256(password)): the composite key of a password alone.
platform::SecretBytes compositeKeyOf(const platform::SecretBytes& password);

// The 32-byte transformed key. Parameters out of bounds raise KdbxDamagedError before any work
// starts; the AES-KDF loop gives up with KdbxCancelledError once `cancel` is set.
platform::SecretBytes transformKey(const platform::SecretBytes& compositeKey,
                                   const KdfParameters& parameters,
                                   const std::atomic<bool>& cancel);

// The AES-KDF rounds alone (AES-256-ECB of both halves with the seed as key, on one context),
// without the final hash; `data` holds the 32 bytes to transform.
void aesKdfRounds(std::span<uint8_t, 32> data, std::span<const uint8_t, 32> seed, uint64_t rounds,
                  const std::atomic<bool>& cancel);

}  // namespace brimlode::data_tools::kdbx
