/*
 * Runs Argon2id through libargon2's context interface, which unlike its simpler calls accepts a
 * secret and associated data. Failures come back as codes and are thrown as Argon2Error.
 */
#include "core/crypto/argon2id.h"

#include <argon2.h>

#include <string>

namespace brimlode::core {

namespace {

uint32_t length32(std::span<const uint8_t> bytes) {
  // The context stores 32-bit lengths. Without this check 4294967296 bytes would be cut to 0.
  if (bytes.size() > UINT32_MAX) throw Argon2Error(ARGON2_PWD_TOO_LONG);
  return static_cast<uint32_t>(bytes.size());
}

// libargon2 takes non-const pointers for inputs it only reads.
uint8_t* input(std::span<const uint8_t> bytes) {
  // An empty input becomes null with length 0, a pair libargon2 accepts; null with any other
  // length is an error there.
  return bytes.empty() ? nullptr : const_cast<uint8_t*>(bytes.data());
}

}  // namespace

Argon2Error::Argon2Error(int code)
    : std::runtime_error(std::string("Argon2: ") + argon2_error_message(code)), code_(code) {}

bool Argon2Error::outOfMemory() const { return code_ == ARGON2_MEMORY_ALLOCATION_ERROR; }

platform::SecretBytes argon2idHash(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                   const Argon2idCost& cost, size_t outputLength,
                                   std::span<const uint8_t> secret,
                                   std::span<const uint8_t> associatedData) {
  platform::SecretBytes output(outputLength);
  argon2_context context{};
  context.out = output.data();
  context.outlen = length32(output.view());
  context.pwd = input(password);
  context.pwdlen = length32(password);
  context.salt = input(salt);
  context.saltlen = length32(salt);
  context.secret = input(secret);
  context.secretlen = length32(secret);
  context.ad = input(associatedData);
  context.adlen = length32(associatedData);
  context.t_cost = cost.iterations;
  context.m_cost = cost.memoryKiB;
  context.lanes = cost.parallelism;
  // The lane count changes the resulting hash, the thread count only the speed.
  context.threads = cost.parallelism;
  context.version = ARGON2_VERSION_13;
  // The default flags leave the input buffers unwiped, which the const_cast in input() relies on.
  context.flags = ARGON2_DEFAULT_FLAGS;
  int result = argon2_ctx(&context, Argon2_id);
  if (result != ARGON2_OK) throw Argon2Error(result);
  return output;
}

}  // namespace brimlode::core
