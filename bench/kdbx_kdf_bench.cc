// The AES-KDF of KDBX files: rounds per second of ours (one EVP context, a look at the cancel
// flag every 65,536 rounds) against a bare loop of EVP_EncryptUpdate calls; the ratio should
// stay near 1.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <atomic>

#include "bench/ratio_reporter.h"
#include "data_tools/kdbx/kdbx_key.h"

namespace {

constexpr uint64_t kRounds = 1'000'000;

void aesKdf(benchmark::State& state) {
  std::array<uint8_t, 32> data{};
  const std::array<uint8_t, 32> seed{1};
  std::atomic<bool> cancel{false};
  for (auto _ : state) {
    brimlode::data_tools::kdbx::aesKdfRounds(data, seed, kRounds, cancel);
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(kRounds),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void bareEvpLoop(benchmark::State& state) {
  std::array<uint8_t, 32> data{};
  const std::array<uint8_t, 32> seed{1};
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, seed.data(), nullptr);
  EVP_CIPHER_CTX_set_padding(context, 0);
  for (auto _ : state) {
    for (uint64_t i = 0; i < kRounds; ++i) {
      int written = 0;
      EVP_EncryptUpdate(context, data.data(), &written, data.data(), 32);
    }
    benchmark::DoNotOptimize(data.data());
  }
  EVP_CIPHER_CTX_free(context);
  state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(kRounds),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(aesKdf)->Unit(benchmark::kMillisecond);
BENCHMARK(bareEvpLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return brimlode::bench::runWithRatio(
      argc, argv, brimlode::bench::RatioReporter("aesKdf", "bareEvpLoop", "ours / bare EVP loop"));
}
