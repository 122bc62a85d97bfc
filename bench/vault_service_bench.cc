// Saving a vault through VaultService (seal, envelope, atomic write in a worker), replacing one
// entry through the change queue, and opening it again once the password key is known (read,
// unwrap, decrypt, parse), at 100, 1,000 and 10,000 entries.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_vaults.h"
#include "core/crypto/vault_crypto.h"
#include "core/service/autofill_sink.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_storage.h"
#include "platform/async/timers.h"
#include "platform/preferences.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace {

using namespace brimlode;
using brimlode::testing::runUntilComplete;

// A vault service whose active vault, in an emptied vault directory, holds `count` entries.
struct Fixture {
  explicit Fixture(int64_t count) {
    bench::benchmarkHome();
    std::filesystem::remove_all(core::vaultDirectory());
    runUntilComplete(service->createVault(platform::SecretBytes::fromText("Benchmark-Passwort")));
    runUntilComplete(service->changeVault(
        [count](core::VaultData& data) { data.entries = bench::sampleEntries(count); }));
  }

  bench::BenchVaultService bench;
  std::unique_ptr<core::VaultService>& service = bench.service;
};

void saveVault(benchmark::State& state) {
  Fixture fixture(state.range(0));
  core::VaultServiceInternals internals(*fixture.service);
  for (auto _ : state) runUntilComplete(internals.saveVault());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The save as every caller meets it: through the change queue, with the data kept to be put back.
void changeVault(benchmark::State& state) {
  Fixture fixture(state.range(0));
  for (auto _ : state) runUntilComplete(fixture.service->changeVault([](core::VaultData&) {}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One edited entry put in place, as the entry editor saves it; compare with saveVault at the same
// size.
void replaceEntry(benchmark::State& state) {
  Fixture fixture(state.range(0));
  core::VaultEntry edited = fixture.service->vaultData()->entries.at(state.range(0) / 2);
  const std::string vaultId = fixture.service->currentVaultId();
  int64_t round = 0;
  for (auto _ : state) {
    edited.notes = "bearbeitet " + std::to_string(++round);
    runUntilComplete(fixture.service->replaceEntry(vaultId, edited));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void openWithoutKeyDerivation(benchmark::State& state) {
  Fixture fixture(state.range(0));
  const platform::SecretBytes& passwordKey = *fixture.service->passwordKey();
  const std::string path = *fixture.service->activeVaultPath();
  for (auto _ : state) {
    std::optional<core::VaultFile> file = runUntilComplete(core::readVaultFile(path));
    platform::SecretBytes vaultKey = core::unwrapVaultKey(*file->wrappedKey(), passwordKey);
    core::VaultData data = core::VaultData::fromJsonText(
        core::decryptVaultText(file->data, file->encryption.iv, file->encryption.tag, vaultKey));
    benchmark::DoNotOptimize(data.entries.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(saveVault)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(changeVault)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(replaceEntry)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(openWithoutKeyDerivation)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
