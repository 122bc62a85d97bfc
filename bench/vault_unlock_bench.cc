// Unlocking a vault of 10,000 entries with its master password (reading the file, Argon2id in the
// worker, unwrapping the vault key, decrypting and decoding the payload) against the bare Argon2id
// derivation with the same parameters; prints the ratio.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio_reporter.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/service/autofill_sink.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/memory_secure_storage.h"
#include "tests/core/support/vault_service_internals.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace {

using namespace brimlode;
using core::VaultKdfConfig;
using platform::SecretBytes;
using testing::runUntilComplete;

constexpr char kPassword[] = "correct horse battery staple";
// The benchmark's name and the label printed in main spell this number out, so changing it means
// changing them too.
constexpr int kEntries = 10000;

// Built on the first call and shared from then on: writeVault derives with it and stores it in the
// file, and bareDerivation derives with it, so both sides of the ratio pay for the same
// parameters.
const VaultKdfConfig& defaultConfig() {
  static const VaultKdfConfig config = VaultKdfConfig::createDefault();
  return config;
}

core::VaultData manyEntries() {
  core::VaultData data;
  for (int i = 0; i < kEntries; ++i) {
    core::VaultEntry entry;
    entry.title = "Konto " + std::to_string(i);
    entry.username = "nutzer" + std::to_string(i) + "@example.org";
    // The largest product, 9999 * 7919 = 79,182,081, fits a 32-bit int, and the umlaut puts a
    // multi-byte character into each password.
    entry.password = "Pässwort-" + std::to_string(i * 7919) + "-xyz";
    entry.website = "https://example" + std::to_string(i) + ".org/login";
    entry.notes = "Notiz zu Eintrag " + std::to_string(i);
    entry.tags = {"arbeit", "privat"};
    data.entries.push_back(std::move(entry));
  }
  return data;
}

// A wrapped-key vault of kEntries entries as the only vault of a temporary home.
void writeVault() {
  SecretBytes passwordKey = core::deriveArgon2idKey(kPassword, defaultConfig());
  SecretBytes vaultKey = core::secureRandomBytes32();
  // The payload is sealed under the random vault key; the password-derived key only wraps that
  // key, so unlocking has to derive, unwrap and then decrypt.
  core::VaultFile file = core::sealVaultData(manyEntries(), vaultKey, "bench");
  // These must be the parameters passwordKey was derived with: with others, unlocking would derive
  // a different key and could not unwrap the vault key.
  file.kdf = defaultConfig();
  core::CipherResult wrapped = core::wrapVaultKey(vaultKey, passwordKey);
  file.setWrappedKey(wrapped);
  runUntilComplete(core::writeVaultFile(core::vaultFilePath("bench"), file));
  core::VaultMeta meta;
  meta.id = "bench";
  meta.name = "Bench";
  runUntilComplete(core::writeVaultRegistry(core::vaultDirectory(), {meta}));
}

// Takes the entries and drops them, so no channel call enters the timing.
class NullAutofill final : public core::AutofillSink {
 public:
  platform::Task<void> updateEntries(std::vector<core::VaultEntry>) override { co_return; }
  platform::Task<void> clearEntries() override { co_return; }
};

void unlockVaultOf10000Entries(benchmark::State& state) {
  // The standard folders are read once per process: every run of this function shares one home.
  static const testing::TempHome home;
  // The library may call this function several times while it settles on an iteration count; each
  // call writes the vault anew, outside the timed loop and before the service is initialized.
  writeVault();
  testing::FakeClipboard systemClipboard;
  core::SecureClipboard clipboard(systemClipboard, platform::systemTimers());
  NullAutofill autofill;
  platform::Preferences preferences(home.dataHome() / "preferences-bench.json");
  core::VaultService service(core::VaultServiceDependencies{
      .clipboard = clipboard, .autofill = autofill, .preferences = preferences});
  runUntilComplete(service.initialize());
  SecretBytes password = SecretBytes::fromText(kPassword);
  for (auto _ : state) {
    runUntilComplete(core::VaultServiceInternals(service).openVault(password));
    if (service.vaultData()->entries.size() != kEntries) state.SkipWithError("entries missing");
    // Each round needs a locked vault to open, but locking is not part of the measured work, so
    // the clock stands still for it.
    state.PauseTiming();
    service.lockAll();
    state.ResumeTiming();
  }
}

void bareDerivation(benchmark::State& state) {
  for (auto _ : state) {
    SecretBytes key = core::deriveArgon2idKey(kPassword, defaultConfig());
    // Keeps the compiler from dropping a derivation whose result is otherwise unused.
    benchmark::DoNotOptimize(key.data());
  }
}

// Wall-clock time is needed because the derivation runs in a worker, which the CPU time of the
// benchmark's own thread would not include.
BENCHMARK(unlockVaultOf10000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareDerivation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The two names are those of the functions registered above; renaming a function means renaming
  // it here as well.
  return brimlode::bench::runWithRatio(
      argc, argv,
      brimlode::bench::RatioReporter("unlockVaultOf10000Entries", "bareDerivation",
                                     "unlock of a 10,000-entry vault / bare Argon2id derivation"));
}
