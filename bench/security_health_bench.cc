// The security health report over 10,000 entries: computeHealthReport itself, and the longest gap
// of the main loop while computeHealthReportInBackground runs (goal <= 50 ms), seen by a 5 ms GLib
// timeout.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/main_loop_gap.h"
#include "data_tools/security_health_report.h"
#include "platform/clock.h"
#include "tests/support/main_loop.h"

namespace {

using namespace brimlode;

constexpr int kEntries = 10'000;

// Every tenth password shared, every seventh weak, every third entry with TOTP, ages spread over
// a year; a breach count for every fifth entry.
std::vector<core::VaultEntry> benchEntries() {
  const int64_t now = platform::currentTimeMs();
  std::vector<core::VaultEntry> entries;
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    core::VaultEntry entry{.id = "id-" + n, .title = "Eintrag " + n};
    entry.password = i % 7 == 0 ? "passwort" + n : "Stark-" + std::to_string(i / 10 * 10) + "#xQ9";
    if (i % 3 == 0) entry.otp = core::TotpConfig{.secret = "JBSWY3DPEHPK3PXP"};
    entry.createdAt = now - int64_t{i % 365} * 86'400'000;
    entries.push_back(std::move(entry));
  }
  return entries;
}

data_tools::HealthBreachCounts benchCounts() {
  data_tools::HealthBreachCounts counts;
  for (int i = 0; i < kEntries; i += 5) counts["id-" + std::to_string(i)] = i % 4;
  return counts;
}

void computeHealthReport(benchmark::State& state) {
  const std::vector<core::VaultEntry> entries = benchEntries();
  const data_tools::HealthBreachCounts counts = benchCounts();
  for (auto _ : state) {
    auto report = data_tools::computeHealthReport(entries, counts, platform::currentTimeMs());
    benchmark::DoNotOptimize(report.score);
  }
}

void backgroundReportLoopGap(benchmark::State& state) {
  const std::vector<core::VaultEntry> entries = benchEntries();
  const data_tools::HealthBreachCounts counts = benchCounts();
  double longestGap = 0;
  for (auto _ : state) {
    longestGap = std::max(longestGap, bench::longestLoopGap([&] {
                            auto report = testing::runUntilComplete(
                                data_tools::computeHealthReportInBackground(entries, counts));
                            benchmark::DoNotOptimize(report.score);
                          }));
  }
  state.counters["longest main-loop gap ms"] = longestGap;
  state.SetLabel("gap goal <= 50 ms");
}

BENCHMARK(computeHealthReport)->Unit(benchmark::kMillisecond);
BENCHMARK(backgroundReportLoopGap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
