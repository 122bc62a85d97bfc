/*
 * Builds a source that fills a buffer with bytes derived from the vault key, so equal inputs give
 * equal coefficients on each call.
 */
#include "sharing/emergency_share_coefficients.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sharing/hkdf_sha256.h"

namespace brimlode::sharing {

ShamirCoefficientSource emergencyShareCoefficients(const platform::SecretBytes& vaultKey,
                                                   std::string_view vaultId, int64_t m, int64_t n) {
  // For vault id "ab", M 2 and N 3 the info is 61 62 00 02 03 in hex. M and N take one byte each,
  // so 258 would be stored as 2.
  std::vector<uint8_t> info(vaultId.begin(), vaultId.end());
  info.push_back(0);
  info.push_back(static_cast<uint8_t>(m));
  info.push_back(static_cast<uint8_t>(n));
  return [&vaultKey, info = std::move(info)](std::span<uint8_t> coefficients) {
    if (coefficients.empty()) return;
    platform::SecretBytes derived =
        hkdfSha256(vaultKey, "emergency-shamir-v1", info, coefficients.size());
    std::copy(derived.view().begin(), derived.view().end(), coefficients.begin());
  };
}

}  // namespace brimlode::sharing
