#pragma once

#include <cstdint>
#include <vector>

#include "platform/secret_bytes.h"
#include "sharing/shamir_split.h"

namespace brimlode::testing {

// The secret that the shares' polynomials take at x = 0 (Lagrange interpolation in GF(256)); the
// shares must have distinct x coordinates. Only the tests combine shares.
std::vector<uint8_t> combineShares(const std::vector<const sharing::ShamirShare*>& shares);

// Every subset of `size` elements of 0..count-1, in lexicographic order.
std::vector<std::vector<size_t>> subsetsOf(size_t count, size_t size);

}  // namespace brimlode::testing
