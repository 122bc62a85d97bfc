/*
 * Tests the way from a password and a VaultKdfConfig to a 32-byte key, and how failures on that
 * way become reasons and messages. Most tests call deriveArgon2idKey directly; others go through
 * the asynchronous deriveVaultKey, which the main loop runs to completion and which can fall back
 * from a dedicated thread to a thread pool and then to the UI thread. The forced start failures
 * are state shared by the whole process, so the fixture resets them after each of its tests.
 */
#include "core/crypto/key_derivation.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/records/exceptions.h"
#include "platform/async/timers.h"
#include "platform/async/worker.h"
#include "platform/base64.h"
#include "tests/core/support/crypto_test_support.h"
#include "tests/support/main_loop.h"

namespace brimlode::core {
namespace {

using brimlode::testing::runUntilComplete;
using platform::SecretBytes;
using platform::WorkerMechanism;

// The smallest accepted parameters keep the tests fast.
VaultKdfConfig smallConfig() {
  // The algorithm keeps its default, and the fixed salt makes two derivations from the same
  // password comparable.
  VaultKdfConfig config;
  config.memory = 16384;
  config.iterations = 1;
  config.parallelism = 1;
  config.salt = platform::base64Encode(std::vector<uint8_t>(32, 0x07));
  return config;
}

// Gives the exception by value so that callers can check reason and message together. An exception
// of another type is not caught here and fails the test by itself.
KeyDerivationException derivationFailure(std::string_view password, const VaultKdfConfig& config) {
  try {
    (void)deriveArgon2idKey(password, config);
  } catch (const KeyDerivationException& e) {
    return e;
  }
  // FAIL would return without a value, which this function's return type does not allow. The
  // failure is recorded instead, and a placeholder lets the caller finish.
  ADD_FAILURE() << "the derivation succeeded";
  return KeyDerivationException("", KeyDerivationErrorReason::unknown);
}

struct ValidationCase {
  const char* name;
  const char* password;
  std::string algorithm;
  int64_t memory;
  int64_t iterations;
  int64_t parallelism;
  const char* message;
};

void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }

class KdfValidationTest : public ::testing::TestWithParam<ValidationCase> {};

// Only the salt comes from smallConfig, and it is valid, so a refusal must stem from the values in
// the row.
TEST_P(KdfValidationTest, RefusesWithTheExactMessage) {
  const ValidationCase& c = GetParam();
  VaultKdfConfig config = smallConfig();
  config.algorithm = c.algorithm;
  config.memory = c.memory;
  config.iterations = c.iterations;
  config.parallelism = c.parallelism;
  KeyDerivationException e = derivationFailure(c.password, config);
  EXPECT_EQ(e.message(), c.message);
  EXPECT_EQ(e.reason(), KeyDerivationErrorReason::validationFailed);
}

// The rows pin the order of the checks as well as their limits: algorithm, password, memory,
// iterations, parallelism. MemoryTooLow, for example, also has zero iterations and zero lanes, yet
// the message must speak of the memory. The limits are tested one step outside, as with 16383 and
// 1048577 KiB.
INSTANTIATE_TEST_SUITE_P(
    Table, KdfValidationTest,
    ::testing::Values(
        ValidationCase{"AlgorithmBeforePassword", "", "argon2i", 16384, 1, 1,
                       "Nicht unterstützter KDF-Algorithmus: argon2i. Nur argon2id wird "
                       "unterstützt."},
        ValidationCase{"EmptyPassword", "", "argon2id", 1, 0, 0,
                       "Master-Passwort darf nicht leer sein."},
        ValidationCase{"MemoryTooLow", "pw", "argon2id", 16383, 0, 0,
                       "KDF-Memory zu niedrig: 16383 KiB (Minimum: 16384 KiB)."},
        ValidationCase{"MemoryTooHigh", "pw", "argon2id", 1048577, 0, 0,
                       "KDF-Memory zu hoch: 1048577 KiB (Maximum: 1048576 KiB)."},
        ValidationCase{"NoIterations", "pw", "argon2id", 16384, 0, 0,
                       "KDF-Iterationen zu niedrig: 0 (Minimum: 1)."},
        ValidationCase{"TooManyIterations", "pw", "argon2id", 16384, 65, 0,
                       "KDF-Iterationen zu hoch: 65 (Maximum: 64)."},
        ValidationCase{"NoLanes", "pw", "argon2id", 16384, 1, 0,
                       "KDF-Parallelismus ungültig: 0 (erlaubt: 1-16)."},
        ValidationCase{"TooManyLanes", "pw", "argon2id", 16384, 1, 17,
                       "KDF-Parallelismus ungültig: 17 (erlaubt: 1-16)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDerivationTest, BoundariesAreAccepted) {
  VaultKdfConfig config = smallConfig();
  EXPECT_EQ(deriveArgon2idKey("pw", config).size(), 32u);
  // Sixteen lanes share the 16384 KiB, which leaves 1024 KiB for each.
  config.parallelism = 16;
  EXPECT_EQ(deriveArgon2idKey("pw", config).size(), 32u);
  // The upper bounds pass the checks; the unreadable salt stops them before any hashing.
  config.memory = 1048576;
  config.iterations = 64;
  config.salt = "*";
  // The reason is what proves that the bounds were accepted: a value out of range would have given
  // validationFailed.
  EXPECT_EQ(derivationFailure("pw", config).reason(), KeyDerivationErrorReason::unknown);
}

TEST(KeyDerivationTest, LaterFailuresAreMapped) {
  VaultKdfConfig badSalt = smallConfig();
  badSalt.salt = "no base64";
  // The expected text is taken from the decoder itself, so this test does not depend on its
  // wording.
  std::string decoderError;
  try {
    platform::base64Decode(badSalt.salt);
  } catch (const platform::FormatError& e) {
    decoderError = e.toString();
  }
  KeyDerivationException e = derivationFailure("pw", badSalt);
  EXPECT_EQ(e.reason(), KeyDerivationErrorReason::unknown);
  EXPECT_EQ(e.message(), "Schlüsselableitung fehlgeschlagen: " + decoderError);
  EXPECT_EQ(e.toString(), "KeyDerivationException: " + e.message());

  // Four bytes are valid base64 content, so this failure comes from the Argon2 library and not
  // from the decoder. It must carry the same prefix.
  VaultKdfConfig shortSalt = smallConfig();
  shortSalt.salt = platform::base64Encode(std::vector<uint8_t>(4, 1));
  EXPECT_EQ(derivationFailure("pw", shortSalt).message(),
            "Schlüsselableitung fehlgeschlagen: Argon2: Salt is too short");
}

TEST(KeyDerivationTest, AllocationFailureIsOutOfMemory) {
  // Each test case runs in its own process; the address-space limit is lifted again anyway.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit limited = saved;
  // This is 512 MiB, while the derivation below asks for 1048576 KiB, or 1 GiB, so the allocation
  // cannot succeed. Only the soft limit changes; with the hard limit untouched, the process may
  // raise it again.
  limited.rlim_cur = 512ull << 20;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  VaultKdfConfig config = smallConfig();
  config.memory = 1048576;
  KeyDerivationException e = derivationFailure("pw", config);
  // The limit is lifted before the expectations, so that reporting a failure is not itself short
  // of memory.
  setrlimit(RLIMIT_AS, &saved);
  EXPECT_EQ(e.reason(), KeyDerivationErrorReason::outOfMemory);
  EXPECT_EQ(e.message(),
            "Nicht genug Speicher für Argon2id. Bitte weniger Apps geöffnet haben oder "
            "KDF-Memory reduzieren.");
}

TEST(KeyDerivationTest, MapValuesMustHaveTheirTypes) {
  VaultKdfConfig config = smallConfig();
  KeyDerivationMessage message = keyDerivationMessage("pw", config);
  EXPECT_EQ(testing::toHex(deriveVaultKeyFromMap(message)),
            testing::toHex(deriveArgon2idKey("pw", config)));

  // A number given as text is refused even though it could be parsed.
  message["memory"] = std::string("16384");
  EXPECT_THROW((void)deriveVaultKeyFromMap(message), platform::TypeError);
  // The message is built anew because the old one still holds the wrong memory type, which could
  // be reported in place of the missing password.
  message = keyDerivationMessage("pw", config);
  message.erase("password");
  try {
    (void)deriveVaultKeyFromMap(message);
    FAIL() << "a message without password was accepted";
  } catch (const platform::TypeError& e) {
    EXPECT_EQ(e.message(), "deriveVaultKeyFromMap: \"password\" must be a secret text");
  }
}

class DerivationFallbackTest : public ::testing::Test {
 protected:
  // GoogleTest calls this even after a failed assertion, so a forced failure cannot reach a later
  // test in the same process.
  void TearDown() override {
    platform::setWorkerStartFailsForTesting(WorkerMechanism::dedicatedThread, false);
    platform::setWorkerStartFailsForTesting(WorkerMechanism::threadPool, false);
  }

  // Derives through deriveVaultKey, checks the key against a direct derivation and gives what
  // was written to the diagnostics meanwhile.
  std::string deriveAndCaptureLog(const VaultKdfConfig& config) {
    ::testing::internal::CaptureStderr();
    // The password contains characters of more than one byte, so a worker that received it altered
    // would produce another key.
    SecretBytes key = runUntilComplete(deriveVaultKey("Grüße", config));
    std::string log = ::testing::internal::GetCapturedStderr();
    // The direct derivation runs after the capture has ended, so nothing it writes can appear in
    // the returned log.
    EXPECT_EQ(testing::toHex(key), testing::toHex(deriveArgon2idKey("Grüße", config)));
    return log;
  }
};

TEST_F(DerivationFallbackTest, EachMechanismThatCannotStartIsPassedOver) {
  struct Case {
    bool dedicatedFails;
    bool poolFails;
    std::vector<std::string> logged;
    std::vector<std::string> notLogged;
  };
  const std::string dedicated = "dedicated worker thread could not run";
  const std::string pool = "GLib thread pool could not run";
  const std::string uiThread = "both worker mechanisms failed";
  // The mechanisms are tried in the order dedicated thread, pool, UI thread. In the third row the
  // pool would fail, but nothing is logged because the dedicated thread has already done the work.
  const Case cases[] = {
      {false, false, {}, {dedicated, pool, uiThread}},
      {true, false, {dedicated}, {pool, uiThread}},
      {false, true, {}, {dedicated, pool, uiThread}},
      {true, true, {dedicated, pool, uiThread}, {}},
  };
  for (const Case& c : cases) {
    // Both switches are set in each round, so nothing carries over from the row before.
    platform::setWorkerStartFailsForTesting(WorkerMechanism::dedicatedThread, c.dedicatedFails);
    platform::setWorkerStartFailsForTesting(WorkerMechanism::threadPool, c.poolFails);
    std::string log = deriveAndCaptureLog(smallConfig());
#ifdef BRIMLODE_DEBUG_LOG
    for (const std::string& line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << log;
#endif
    // The absent lines are checked in every build, while the expected ones need the debug log to
    // be compiled in.
    for (const std::string& line : c.notLogged) EXPECT_EQ(log.find(line), std::string::npos) << log;
  }
}

TEST_F(DerivationFallbackTest, ARefusedDerivationReachesTheCallerOnce) {
  VaultKdfConfig config = smallConfig();
  config.memory = 16383;
  ::testing::internal::CaptureStderr();
  try {
    runUntilComplete(deriveVaultKey("pw", config));
    ADD_FAILURE() << "the derivation succeeded";
  } catch (const KeyDerivationException& e) {
    EXPECT_EQ(e.reason(), KeyDerivationErrorReason::validationFailed);
    EXPECT_EQ(e.message(), "KDF-Memory zu niedrig: 16383 KiB (Minimum: 16384 KiB).");
  }
  // A refusal by the validation is not a worker that failed to start. With the debug log compiled
  // in, a fallback to the next mechanism would leave a line here.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(KeyDerivationMainLoopTest, TimersFireWhileTheDefaultDerivationRuns) {
  bool deriving = true;
  int ticksWhileDeriving = 0;
  // The callback captures the two variables above by reference, so the handle is declared after
  // them and destroyed before them.
  platform::TimerHandle ticker =
      platform::systemTimers().startPeriodic(std::chrono::milliseconds(1), [&] {
        if (deriving) ++ticksWhileDeriving;
      });
  SecretBytes key = runUntilComplete(deriveVaultKey("pw", VaultKdfConfig::createDefault()));
  deriving = false;
  EXPECT_EQ(key.size(), 32u);
  // If the hash blocked the main loop, no tick could fire and the count would stay 0. Only a lower
  // bound is checked, because the number depends on the speed of the machine.
  EXPECT_GT(ticksWhileDeriving, 0);
}

}  // namespace
}  // namespace brimlode::core
