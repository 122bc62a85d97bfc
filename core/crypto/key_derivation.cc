/*
 * Derives a 32-byte vault key from the master password with Argon2id, away from the calling thread
 * where possible. The inputs are packed into a self-contained message, which a worker unpacks and
 * passes to deriveArgon2idKey. If neither worker mechanism can run, the same function is called
 * directly. Since that function does the validation itself, the limits hold on each of these
 * paths.
 */
#include "core/crypto/key_derivation.h"

#include <array>
#include <new>

#include "core/crypto/argon2id.h"
#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/async/worker.h"
#include "platform/base64.h"
#include "platform/brimlode_exception.h"
#include "platform/logger.h"
#include "platform/stack_wipe.h"

namespace brimlode::core {

namespace {

using platform::SecretBytes;
using platform::Task;
using platform::WorkerMechanism;

// The bounds are inclusive and in KiB: 16384 is 16 MiB and 1048576 is 1 GiB. The messages in
// validate repeat the limits as literal text, so a change here has to be made there too.
constexpr int64_t kMinMemoryKiB = 16384;
// Parameters come from vault files of any origin; these caps keep a hostile file from making
// the derivation exhaust memory or run for hours.
constexpr int64_t kMaxMemoryKiB = 1048576;
constexpr int64_t kMaxIterations = 64;
constexpr int64_t kMaxParallelism = 16;
// The key length that aesGcmSeal and aesGcmOpen demand.
constexpr size_t kKeyLength = 32;

const platform::Logger& log() {
  static const platform::Logger logger("VaultCrypto");
  return logger;
}

[[noreturn]] void refuse(const std::string& message) {
  throw KeyDerivationException(message, KeyDerivationErrorReason::validationFailed);
}

// Checks run in order and the first failure decides the message. A memory of 8192 is refused as
// too low, while 16384 passes. The salt is not examined here; one that is no base64 fails later,
// while decoding, and is reported with the reason unknown.
void validate(std::string_view password, const VaultKdfConfig& config) {
  if (config.algorithm != "argon2id") {
    refuse("Nicht unterstützter KDF-Algorithmus: " + config.algorithm +
           ". Nur argon2id wird unterstützt.");
  }
  if (password.empty()) refuse("Master-Passwort darf nicht leer sein.");
  const std::string memory = std::to_string(config.memory);
  if (config.memory < kMinMemoryKiB) {
    refuse("KDF-Memory zu niedrig: " + memory + " KiB (Minimum: 16384 KiB).");
  }
  if (config.memory > kMaxMemoryKiB) {
    refuse("KDF-Memory zu hoch: " + memory + " KiB (Maximum: 1048576 KiB).");
  }
  const std::string iterations = std::to_string(config.iterations);
  if (config.iterations < 1) refuse("KDF-Iterationen zu niedrig: " + iterations + " (Minimum: 1).");
  if (config.iterations > kMaxIterations) {
    refuse("KDF-Iterationen zu hoch: " + iterations + " (Maximum: 64).");
  }
  if (config.parallelism < 1 || config.parallelism > kMaxParallelism) {
    refuse("KDF-Parallelismus ungültig: " + std::to_string(config.parallelism) +
           " (erlaubt: 1-16).");
  }
}

KeyDerivationException outOfMemory() {
  return KeyDerivationException(
      "Nicht genug Speicher für Argon2id. Bitte weniger Apps geöffnet haben oder KDF-Memory "
      "reduzieren.",
      KeyDerivationErrorReason::outOfMemory);
}

// Must be called inside a catch handler, because it describes the exception being handled at that
// moment.
KeyDerivationException unknownFailure() {
  return KeyDerivationException(
      "Schlüsselableitung fehlgeschlagen: " + platform::describeException(std::current_exception()),
      KeyDerivationErrorReason::unknown);
}

// A missing entry and one of another type give the same TypeError. The returned reference points
// into the message, which must outlive it.
template <class Value>
const Value& messageValue(const KeyDerivationMessage& message, const std::string& key,
                          const char* kind) {
  auto found = message.find(key);
  const Value* value = found == message.end() ? nullptr : std::get_if<Value>(&found->second);
  if (value == nullptr) {
    throw platform::TypeError("deriveVaultKeyFromMap: \"" + key + "\" must be " + kind);
  }
  return *value;
}

// The parameters are taken by value so that the coroutine frame owns them across the waits; the
// last fallback still needs them after both workers have failed.
Task<SecretBytes> deriveWithFallbacks(SecretBytes password, VaultKdfConfig config) {
  constexpr std::array<WorkerMechanism, 2> kMechanisms = {WorkerMechanism::dedicatedThread,
                                                          WorkerMechanism::threadPool};
  std::string lastFailure;
  for (WorkerMechanism mechanism : kMechanisms) {
    try {
      Task<SecretBytes> derivation = platform::runInWorker(
          [message = keyDerivationMessage(password.textView(), config)] {
            return deriveVaultKeyFromMap(message);
          },
          mechanism);
      SecretBytes key = co_await derivation;
      co_return key;
    } catch (const platform::WorkerUnavailableException& e) {
      // Only a mechanism that could not run the derivation is retried elsewhere: a derivation
      // that failed on its own would fail again.
      lastFailure = e.toString();
      log().info("deriveVaultKey: " + platform::workerMechanismName(mechanism) +
                 " could not run the derivation: " + lastFailure);
    }
  }
  log().warning(
      "deriveVaultKey: both worker mechanisms failed; deriving on the UI thread, which blocks it "
      "until done: " +
      lastFailure);
  // Placed after the loop, so it runs only when both mechanisms were unavailable. An exception of
  // another kind has already left the coroutine.
  co_return deriveArgon2idKey(password.textView(), config);
}

}  // namespace

// The counterpart of deriveVaultKeyFromMap: names and value types must match what is read there,
// or the worker fails with a TypeError. The password travels as SecretBytes, not as a plain
// string.
KeyDerivationMessage keyDerivationMessage(std::string_view password, const VaultKdfConfig& config) {
  KeyDerivationMessage message;
  message.emplace("password", SecretBytes::fromText(password));
  message.emplace("algorithm", config.algorithm);
  message.emplace("memory", config.memory);
  message.emplace("iterations", config.iterations);
  message.emplace("parallelism", config.parallelism);
  message.emplace("salt", config.salt);
  return message;
}

Task<SecretBytes> deriveVaultKey(std::string_view password, const VaultKdfConfig& config) {
  // Not a coroutine itself: the password and the parameters are copied before the caller's
  // buffers can go away.
  return deriveWithFallbacks(SecretBytes::fromText(password), config);
}

SecretBytes deriveArgon2idKey(std::string_view password, const VaultKdfConfig& config) {
  // libargon2 and the dynamic linker leave parts of the password and key in the frames below;
  // the thread's stack stays in memory after the thread ends.
  struct WipesStackOnReturn {
    // Declared before the other locals, so it is destroyed last, after a normal return as well as
    // during a throw. By then the calls below have ended and their frames can be overwritten.
    ~WipesStackOnReturn() { platform::wipeStackBelow(); }
  } wipesStack;
  // Kept outside the try block, because the catch-all would turn a validationFailed refusal into
  // an unknown failure.
  validate(password, config);
  try {
    std::vector<uint8_t> salt = platform::base64Decode(config.salt);
    SecretBytes secret = SecretBytes::fromText(password);
    // Narrowing is harmless only after validate: unchecked, 4294967297 iterations would become 1.
    Argon2idCost cost{static_cast<uint32_t>(config.memory),
                      static_cast<uint32_t>(config.iterations),
                      static_cast<uint32_t>(config.parallelism)};
    return argon2idHash(secret.view(), salt, cost, kKeyLength);
  } catch (const Argon2Error& e) {
    // Lack of memory gets its own reason whether libargon2 reports it or an allocation here throws
    // bad_alloc, so the user is told what to change.
    if (e.outOfMemory()) throw outOfMemory();
    throw unknownFailure();
  } catch (const std::bad_alloc&) {
    throw outOfMemory();
  } catch (...) {
    throw unknownFailure();
  }
}

// Rebuilds the parameters on the worker's side. A malformed message throws TypeError before any
// derivation starts, and that error is not turned into a KeyDerivationException here.
SecretBytes deriveVaultKeyFromMap(const KeyDerivationMessage& message) {
  VaultKdfConfig config;
  config.algorithm = messageValue<std::string>(message, "algorithm", "a text");
  config.memory = messageValue<int64_t>(message, "memory", "an integer");
  config.iterations = messageValue<int64_t>(message, "iterations", "an integer");
  config.parallelism = messageValue<int64_t>(message, "parallelism", "an integer");
  config.salt = messageValue<std::string>(message, "salt", "a text");
  const SecretBytes& password = messageValue<SecretBytes>(message, "password", "a secret text");
  return deriveArgon2idKey(password.textView(), config);
}

}  // namespace brimlode::core
