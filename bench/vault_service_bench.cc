// Saving a vault through VaultService (seal, envelope, atomic write in a worker) and opening it
// again once the password key is known (read, unwrap, decrypt, parse), at 100, 1,000 and 10,000
// entries.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/service/autofill_sink.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_storage.h"
#include "platform/async/timers.h"
#include "platform/preferences.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace {

using namespace brimlode;
using brimlode::testing::runUntilComplete;

class DiscardingAutofill final : public core::AutofillSink {
 public:
  platform::Task<void> updateEntries(std::vector<core::VaultEntry>) override { co_return; }
  platform::Task<void> clearEntries() override { co_return; }
};

core::VaultKdfConfig cheapKdfConfig() {
  core::VaultKdfConfig config = core::VaultKdfConfig::createDefault();
  config.memory = 16384;
  config.iterations = 1;
  config.parallelism = 1;
  return config;
}

std::vector<core::VaultEntry> sampleEntries(int64_t count) {
  std::vector<core::VaultEntry> entries;
  for (int64_t index = 0; index < count; ++index) {
    core::VaultEntry entry;
    entry.title = "Konto " + std::to_string(index);
    entry.username = "benutzer" + std::to_string(index);
    entry.email = "benutzer" + std::to_string(index) + "@example.org";
    entry.password = "Xq7!vR2#pL9$" + std::to_string(index * 7919);
    entry.website = "https://dienst" + std::to_string(index) + ".example.org/login";
    entry.notes = "Sicherheitsfrage: Name des ersten Haustiers — „Bello“.";
    entry.tags = {"privat", "web"};
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The standard folders are read once per process, so all runs share one temporary home.
const brimlode::testing::TempHome& benchmarkHome() {
  static const brimlode::testing::TempHome home;
  return home;
}

// A vault service whose active vault, in an emptied vault directory, holds `count` entries.
struct Fixture {
  explicit Fixture(int64_t count) {
    std::filesystem::remove_all(core::vaultDirectory());
    runUntilComplete(service->createVault(platform::SecretBytes::fromText("Benchmark-Passwort")));
    runUntilComplete(service->changeVault(
        [count](core::VaultData& data) { data.entries = sampleEntries(count); }));
  }

  const brimlode::testing::TempHome& home = benchmarkHome();
  brimlode::testing::FakeClipboard system;
  core::SecureClipboard clipboard{system, platform::systemTimers()};
  DiscardingAutofill autofill;
  platform::Preferences preferences{home.dataHome() / "preferences.json"};
  std::unique_ptr<core::VaultService> service =
      std::make_unique<core::VaultService>(core::VaultServiceDependencies{
          .clipboard = clipboard,
          .autofill = autofill,
          .preferences = preferences,
          .newKdfConfig = &cheapKdfConfig,
      });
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
BENCHMARK(openWithoutKeyDerivation)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
