/*
 * Supplies what the vault benchmarks have in common: numbered sample entries, a cheap key
 * derivation, and a vault service wired to a fake clipboard and a sink that drops autofill
 * entries. A process calls benchmarkHome before it builds a BenchVaultService, unless its parent
 * handed a home down, because the constructor asks GLib for the data folder and does not set up a
 * home itself.
 */
#include "bench/bench_vaults.h"

#include <glib.h>

#include <filesystem>

#include "platform/async/timers.h"

namespace brimlode::bench {

std::vector<core::VaultEntry> sampleEntries(int64_t count) {
  std::vector<core::VaultEntry> entries;
  entries.reserve(count);
  for (int64_t index = 0; index < count; ++index) {
    core::VaultEntry entry;
    entry.title = "Konto " + std::to_string(index);
    entry.username = "benutzer" + std::to_string(index);
    entry.email = "benutzer" + std::to_string(index) + "@example.org";
    // The factor keeps the passwords distinct: index 2 ends in 15838.
    entry.password = "Xq7!vR2#pL9$" + std::to_string(index * 7919);
    entry.website = "https://dienst" + std::to_string(index) + ".example.org/login";
    entry.notes = "Sicherheitsfrage: Name des ersten Haustiers — „Bello“.";
    entry.tags = {"privat", "web"};
    entries.push_back(std::move(entry));
  }
  return entries;
}

core::VaultKdfConfig cheapKdfConfig() {
  core::VaultKdfConfig config = core::VaultKdfConfig::createDefault();
  config.memory = 16384;
  config.iterations = 1;
  config.parallelism = 1;
  return config;
}

const testing::TempHome& benchmarkHome() {
  static const testing::TempHome home;
  return home;
}

// The service is the last member, so it is destroyed before the clipboard, sink and preferences it
// was given.
BenchVaultService::BenchVaultService(std::function<core::VaultKdfConfig()> newKdfConfig)
    : clipboard(system, platform::systemTimers()),
      preferences(std::filesystem::path(g_get_user_data_dir()) / "preferences-bench.json"),
      service(std::make_unique<core::VaultService>(
          core::VaultServiceDependencies{.clipboard = clipboard,
                                         .autofill = autofill,
                                         .preferences = preferences,
                                         .newKdfConfig = std::move(newKdfConfig)})) {}

}  // namespace brimlode::bench
