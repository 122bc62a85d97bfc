#pragma once

#include <string>

#include "platform/date_time.h"

namespace brimlode::core {

// Proof of one successful local authentication, kept for a short time so that the first storing
// of a biometric key can show that the user authenticated just before.
struct BiometricAuthProof {
  // Standard base64 of 32 bytes from the secure random source.
  std::string token;
  // Local time of the authentication.
  platform::DateTime issuedAt;

  // "BiometricAuthProof(" + the first 4 characters of the token + "…, issuedAt: " + the time +
  // ")": a log never shows the whole token.
  std::string toString() const;
};

}  // namespace brimlode::core
