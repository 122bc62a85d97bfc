// deriveVaultKey with the default parameters (worker thread, hand-over to the main loop, the
// parameter checks) against a bare libargon2 call with the same parameters; prints the ratio.

#include <argon2.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/key_derivation.h"
#include "core/vault_kdf_config.h"
#include "tests/support/main_loop.h"
#include "platform/base64.h"

namespace {

using brimlode::core::VaultKdfConfig;

constexpr char kPassword[] = "correct horse battery staple";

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
  std::vector<uint8_t> salt = brimlode::platform::base64Decode(config.salt);
  std::array<uint8_t, 32> key{};
  for (auto _ : state) {
    int result = argon2id_hash_raw(
        static_cast<uint32_t>(config.iterations), static_cast<uint32_t>(config.memory),
        static_cast<uint32_t>(config.parallelism), kPassword, sizeof kPassword - 1, salt.data(),
        salt.size(), key.data(), key.size());
    if (result != ARGON2_OK) state.SkipWithError(argon2_error_message(result));
    benchmark::DoNotOptimize(key.data());
  }
}

BENCHMARK(deriveVaultKeyDefault)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareLibargon2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Console output as usual, and the mean real time per benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        realTimes_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatio() const {
    auto derived = realTimes_.find("deriveVaultKeyDefault");
    auto bare = realTimes_.find("bareLibargon2");
    if (derived == realTimes_.end() || bare == realTimes_.end() || bare->second <= 0) return;
    std::printf("deriveVaultKey / bare libargon2 (real time): %.3f\n",
                derived->second / bare->second);
  }

 private:
  std::map<std::string, double> realTimes_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio();
  benchmark::Shutdown();
  return 0;
}
