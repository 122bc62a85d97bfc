/*
 * Formats a proof for logs, showing 4 of the token's 44 base64 characters.
 */
#include "core/biometric/biometric_auth_proof.h"

namespace brimlode::core {

std::string BiometricAuthProof::toString() const {
  return "BiometricAuthProof(" + token.substr(0, 4) + "\u2026, issuedAt: " + issuedAt.toIso8601() +
         ")";
}

}  // namespace brimlode::core
