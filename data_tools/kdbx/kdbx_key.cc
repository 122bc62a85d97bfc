/*
 * Turns a password into the 32-byte transformed key: a double hash gives the composite key, then a
 * deliberately slow derivation chosen by the file's parameters stretches it. transformKey picks
 * Argon2 or the AES rounds, and either way the cost asked for is checked before any is spent. The
 * cancel flag is polled in the AES loop only, so an Argon2 run goes on to its end.
 */
#include "data_tools/kdbx/kdbx_key.h"

#include <argon2.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace brimlode::data_tools::kdbx {

namespace {

// Rounds between two looks at the cancel flag.
constexpr uint64_t kRoundsPerCancelCheck = uint64_t{1} << 16;

platform::SecretBytes sha256(std::span<const uint8_t> data) {
  platform::SecretBytes digest(32);
  SHA256(data.data(), data.size(), digest.data());
  return digest;
}

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

platform::SecretBytes argon2(const platform::SecretBytes& key, const KdfParameters& p) {
  // Dividing the limit keeps memory times iterations from overflowing 64 bits. With 1 GiB, 64
  // iterations just pass (64 GiB / 64 = 1 GiB) and 65 are refused.
  if (p.memoryBytes > kMaxArgon2MemoryBytes ||
      (p.iterations != 0 && p.memoryBytes > kMaxArgon2MemoryTimesIterations / p.iterations)) {
    throw KdbxDamagedError("Schlüsselableitung verlangt zu viel Speicher.");
  }
  // The iteration bound keeps the cast to 32 bits below from cutting the value. Zero iterations
  // pass here and come back as an error code from argon2_ctx.
  if ((p.version != ARGON2_VERSION_10 && p.version != ARGON2_VERSION_13) ||
      p.iterations > UINT32_MAX || p.parallelism == 0) {
    throw KdbxDamagedError("Schlüsselableitung wird nicht unterstützt.");
  }
  platform::SecretBytes out(32);
  // hardware_concurrency() may return 0 when the count is unknown.
  const uint32_t processors = std::max(1u, std::thread::hardware_concurrency());
  argon2_context context{};
  context.out = out.data();
  context.outlen = static_cast<uint32_t>(out.size());
  context.pwd = const_cast<uint8_t*>(key.data());
  context.pwdlen = static_cast<uint32_t>(key.size());
  context.salt = const_cast<uint8_t*>(p.salt.data());
  context.saltlen = static_cast<uint32_t>(p.salt.size());
  context.secret = p.secret.empty() ? nullptr : const_cast<uint8_t*>(p.secret.data());
  context.secretlen = static_cast<uint32_t>(p.secret.size());
  context.ad = p.associatedData.empty() ? nullptr : const_cast<uint8_t*>(p.associatedData.data());
  context.adlen = static_cast<uint32_t>(p.associatedData.size());
  context.t_cost = static_cast<uint32_t>(p.iterations);
  // Argon2 counts memory in KiB: 67,108,864 bytes become 65,536.
  context.m_cost = static_cast<uint32_t>(p.memoryBytes / 1024);
  context.lanes = p.parallelism;
  // Lanes are part of the result, threads are not, so capping the threads leaves the key
  // unchanged.
  context.threads = std::min(p.parallelism, processors);
  context.version = p.version;
  context.flags = ARGON2_DEFAULT_FLAGS;
  int result = argon2_ctx(&context, p.kdf == KdbxKdf::argon2d ? Argon2_d : Argon2_id);
  if (result == ARGON2_MEMORY_ALLOCATION_ERROR) {
    throw KdbxDamagedError("Schlüsselableitung verlangt zu viel Speicher.");
  }
  if (result != ARGON2_OK) throw KdbxDamagedError("Schlüsselableitung wird nicht unterstützt.");
  return out;
}

}  // namespace

platform::SecretBytes compositeKeyOf(const platform::SecretBytes& password) {
  platform::SecretBytes once = sha256(password.view());
  return sha256(once.view());
}

void aesKdfRounds(std::span<uint8_t, 32> data, std::span<const uint8_t, 32> seed, uint64_t rounds,
                  const std::atomic<bool>& cancel) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, seed.data(), nullptr) != 1) {
    throw KdbxDamagedError("Schlüsselableitung wird nicht unterstützt.");
  }
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  for (uint64_t done = 0; done < rounds;) {
    if (cancel.load(std::memory_order_relaxed)) throw KdbxCancelledError();
    // 100,000 rounds run as batches of 65,536 and 34,464, with a look at the flag before each.
    const uint64_t batch = std::min(rounds - done, kRoundsPerCancelCheck);
    for (uint64_t i = 0; i < batch; ++i) {
      int written = 0;
      // Encrypts in place, so each round's output is the next round's input.
      EVP_EncryptUpdate(context.get(), data.data(), &written, data.data(), 32);
    }
    done += batch;
  }
}

platform::SecretBytes transformKey(const platform::SecretBytes& compositeKey,
                                   const KdfParameters& parameters,
                                   const std::atomic<bool>& cancel) {
  if (parameters.kdf != KdbxKdf::aesKdf) return argon2(compositeKey, parameters);
  if (parameters.rounds > kMaxAesKdfRounds) {
    throw KdbxDamagedError("Schlüsselableitung verlangt zu viele Durchläufe.");
  }
  // The rounds overwrite their input, so they work on a copy and the caller's key stays as it was.
  platform::SecretBytes data = compositeKey.copy();
  aesKdfRounds(std::span<uint8_t, 32>(data.data(), 32),
               std::span<const uint8_t, 32>(parameters.salt.data(), 32), parameters.rounds, cancel);
  return sha256(data.view());
}

}  // namespace brimlode::data_tools::kdbx
