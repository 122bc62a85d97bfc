#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/secret_bytes.h"

namespace brimlode::sharing {

// One share of a secret of L bytes: byte 0 is the x coordinate (1..255), bytes 1..L the values of
// the secret bytes' polynomials at x, in the order of the secret's bytes.
using ShamirShare = platform::SecretBytes;

// Fills the buffer with the random coefficients of a split, each byte uniform in 0..255. The
// coefficients of secret byte i are the bytes i * (M - 1) .. i * (M - 1) + M - 2, lowest degree
// first.
using ShamirCoefficientSource = std::function<void(std::span<uint8_t>)>;

// The default source: OpenSSL's secure random generator, afresh on every call.
void randomShamirCoefficients(std::span<uint8_t> coefficients);

// The polynomials of an M-of-N split: one of degree M - 1 per secret byte, with that byte as
// coefficient 0. The coefficients are wiped when the object goes away.
class ShamirPolynomials {
 public:
  // Checks the secret and M, N as shamirSplit does, then draws the coefficients from the source.
  ShamirPolynomials(const platform::SecretBytes& secret, int64_t m, int64_t n,
                    const ShamirCoefficientSource& source = randomShamirCoefficients);

  // The share at x (Horner's rule in GF(256)); platform::ArgumentError
  // "Share x-coordinate must be 1..255, got <x>" for another x.
  ShamirShare shareAt(int64_t x) const;

 private:
  size_t degreePlusOne_;
  // Per secret byte its M coefficients, lowest degree first.
  platform::SecretBytes coefficients_;
};

// Splits the secret into N shares at x = 1..N, any M of which give it back. Throws
// platform::ArgumentError "Secret must not be empty.", "N must be 1..255, got <N>" or
// "M must satisfy 1 <= M <= N (got M=<M>, N=<N>)".
std::vector<ShamirShare> shamirSplit(
    const platform::SecretBytes& secret, int64_t m, int64_t n,
    const ShamirCoefficientSource& source = randomShamirCoefficients);

}  // namespace brimlode::sharing
