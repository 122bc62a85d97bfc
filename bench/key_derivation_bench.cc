// deriveVaultKey with the default parameters (worker thread, hand-over to the main loop, the
// parameter checks) against a bare libargon2 call with the same parameters; prints the ratio.

#include <argon2.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/ratio_reporter.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_kdf_config.h"
#include "platform/base64.h"
#include "tests/support/main_loop.h"

namespace {

using brimlode::core::VaultKdfConfig;

constexpr char kPassword[] = "correct horse battery staple";

// Both benchmarks read this one object, so they derive with the same salt and the same cost, and
// their ratio shows only the overhead around the derivation.
const VaultKdfConfig& defaultConfig() {
  static const VaultKdfConfig config = VaultKdfConfig::createDefault();
  return config;
}

void deriveVaultKeyDefault(benchmark::State& state) {
  for (auto _ : state) {
    brimlode::platform::SecretBytes key = brimlode::testing::runUntilComplete(
        brimlode::core::deriveVaultKey(kPassword, defaultConfig()));
    benchmark::DoNotOptimize(key.data());
  }
}

void bareLibargon2(benchmark::State& state) {
  const VaultKdfConfig& config = defaultConfig();
  // Decoded once before the loop, so the floor holds nothing but the argon2 call.
  std::vector<uint8_t> salt = brimlode::platform::base64Decode(config.salt);
  std::array<uint8_t, 32> key{};
  for (auto _ : state) {
    // The array size counts the terminating zero, which is not part of the password: 29 bytes
    // minus 1 gives 28. The size of the key array sets the output length, 32 bytes.
    int result = argon2id_hash_raw(
        static_cast<uint32_t>(config.iterations), static_cast<uint32_t>(config.memory),
        static_cast<uint32_t>(config.parallelism), kPassword, sizeof kPassword - 1, salt.data(),
        salt.size(), key.data(), key.size());
    if (result != ARGON2_OK) state.SkipWithError(argon2_error_message(result));
    benchmark::DoNotOptimize(key.data());
  }
}

// The derivation runs off the main thread, so CPU time of that thread would hide it; the ratio is
// taken from real times too.
BENCHMARK(deriveVaultKeyDefault)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareLibargon2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return brimlode::bench::runWithRatio(
      argc, argv,
      brimlode::bench::RatioReporter("deriveVaultKeyDefault", "bareLibargon2",
                                     "deriveVaultKey / bare libargon2"));
}
