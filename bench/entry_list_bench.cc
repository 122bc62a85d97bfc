// The vault home's list as the user types: a new query over 10,000 entries filtered and sorted
// from the snapshot (goal <= 5 ms per keystroke), and the snapshot itself, built once per data
// revision.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_vaults.h"
#include "core/storage/vault_storage.h"
#include "tests/support/main_loop.h"
#include "vault_ui/entry_list_model.h"

namespace {

using namespace brimlode;
using brimlode::testing::runUntilComplete;

constexpr int64_t kEntries = 10'000;

// A vault service whose active vault holds 10,000 entries.
struct Fixture {
  Fixture() {
    bench::benchmarkHome();
    std::filesystem::remove_all(core::vaultDirectory());
    runUntilComplete(service->createVault(platform::SecretBytes::fromText("Benchmark-Passwort")));
    // The rename enters the first vault into the registry, which makes it the current vault.
    runUntilComplete(service->renameVault("default", "Privat"));
    runUntilComplete(service->changeVault(
        [](core::VaultData& data) { data.entries = bench::sampleEntries(kEntries); }));
  }

  bench::BenchVaultService bench;
  std::unique_ptr<core::VaultService>& service = bench.service;
};

Fixture& fixture() {
  static Fixture shared;
  return shared;
}

// What a user types, one keystroke at a time; each prefix is a query the memo has not seen.
std::vector<std::string> keystrokes() {
  std::vector<std::string> queries;
  const std::string word = "example";
  for (size_t length = 1; length <= word.size(); ++length)
    queries.push_back(word.substr(0, length));
  return queries;
}

void newQuery(benchmark::State& state) {
  vault_ui::EntryListModel model(*fixture().service);
  (void)model.listedEntries({});
  const std::vector<std::string> queries = keystrokes();
  size_t next = 0;
  for (auto _ : state) {
    vault_ui::VaultListFilter filter{.searchQuery = queries[next++ % queries.size()],
                                     .sortMode = core::SortMode::lastModified};
    benchmark::DoNotOptimize(model.listedEntries(filter).rows.data());
  }
}

void snapshotBuild(benchmark::State& state) {
  for (auto _ : state) {
    vault_ui::EntrySnapshot snapshot = vault_ui::EntrySnapshot::of(*fixture().service);
    benchmark::DoNotOptimize(snapshot.vaults().data());
  }
}

BENCHMARK(newQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(snapshotBuild)->Unit(benchmark::kMillisecond);

// The median keystroke against the goal, in a line of its own.
void printKeystrokeGoal() {
  vault_ui::EntryListModel model(*fixture().service);
  (void)model.listedEntries({});
  std::vector<double> millis;
  const std::vector<std::string> queries = keystrokes();
  for (int round = 0; round < 20; ++round) {
    for (const std::string& query : queries) {
      // The memo holds one result, so every query differing from the one before is worked out.
      auto start = std::chrono::steady_clock::now();
      (void)model.listedEntries({.searchQuery = query});
      std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      millis.push_back(took.count());
    }
  }
  std::ranges::sort(millis);
  std::printf("%-52s median %.2f ms  max %.2f ms  (goal <= 5)\n",
              "new query over 10000 entries, per keystroke", millis[millis.size() / 2],
              millis.back());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printKeystrokeGoal();
  return 0;
}
