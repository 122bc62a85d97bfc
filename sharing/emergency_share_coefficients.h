#pragma once

#include <cstdint>
#include <string_view>

#include "platform/secret_bytes.h"
#include "sharing/shamir_split.h"

namespace brimlode::sharing {

// The coefficients of the emergency split of one vault key, derived rather than drawn: HKDF-SHA256
// of the key with the salt "emergency-shamir-v1" and the info vault id, a zero byte, M, N. Every
// contact added with the same key, M and N gets a share of the one polynomial, so that any M of
// them give the key back, while M - 1 shares still tell nothing about it. The source refers to
// the key, which must outlive it; M and N must lie in 1..255.
ShamirCoefficientSource emergencyShareCoefficients(const platform::SecretBytes& vaultKey,
                                                   std::string_view vaultId, int64_t m, int64_t n);

}  // namespace brimlode::sharing
