// The vault's speed goals, each taken in rounds back to back against its floor, with the minimum
// and the median of the rounds:
//  - unlocking 1,000 and 10,000 entries with the master password (read, Argon2id, unwrap, decrypt,
//    decode) against a bare libargon2 call with the same parameters;
//  - saving 10,000 entries through the change command against dump + seal + base64 + one durable
//    atomic write;
//  - the longest gap of the main loop during an unlock and a save of 10,000 entries, seen by a
//    5 ms GLib timeout;
//  - the peak RSS of a 10,000-entry unlock, and of a bare derivation, each in a process of its own.

#include <argon2.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_vaults.h"
#include "bench/main_loop_gap.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/envelope/new_wrapped_vault_key.h"
#include "core/envelope/vault_envelope.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/base64.h"
#include "platform/file_io.h"
#include "tests/support/main_loop.h"

extern char** environ;

namespace {

using namespace brimlode;
using platform::SecretBytes;
using testing::runUntilComplete;
using Clock = std::chrono::steady_clock;

constexpr char kPassword[] = "correct horse battery staple";
constexpr int kRounds = 7;

// Argon2id at the parameters of a new vault (64 MiB, 3 passes, 4 lanes), with one fixed salt.
const core::VaultKdfConfig& vaultKdf() {
  static const core::VaultKdfConfig config = core::VaultKdfConfig::createDefault();
  return config;
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double timed(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  work();
  return millisSince(start);
}

void bareDerivation() {
  const core::VaultKdfConfig& kdf = vaultKdf();
  std::vector<uint8_t> salt = platform::base64Decode(kdf.salt);
  uint8_t key[32];
  if (argon2id_hash_raw(static_cast<uint32_t>(kdf.iterations), static_cast<uint32_t>(kdf.memory),
                        static_cast<uint32_t>(kdf.parallelism), kPassword, std::strlen(kPassword),
                        salt.data(), salt.size(), key, sizeof(key)) != ARGON2_OK) {
    std::fprintf(stderr, "argon2id failed\n");
  }
}

// The only vault of the benchmark home: `count` entries behind a wrapped vault key.
void writeVault(int64_t count) {
  core::VaultData data;
  data.entries = bench::sampleEntries(count);
  SecretBytes passwordKey = core::deriveArgon2idKey(kPassword, vaultKdf());
  core::NewWrappedVaultKey key = core::newWrappedVaultKey(passwordKey, vaultKdf());
  core::VaultFile file = core::sealVaultData(data, key.vaultKey, "bench");
  core::attachWrappedKey(file, key);
  runUntilComplete(core::writeVaultFile(core::vaultFilePath("bench"), file));
  runUntilComplete(core::writeVaultRegistry(core::vaultDirectory(),
                                            {core::VaultMeta{.id = "bench", .name = "Bench"}}));
}

struct Summary {
  double min;
  double median;
};

Summary summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2]};
}

void printRatio(const char* label, const std::vector<double>& ratios, double goal) {
  Summary summary = summarize(ratios);
  std::printf("%-52s min %.3f  median %.3f  (goal <= %.2f)\n", label, summary.min, summary.median,
              goal);
}

void unlockRatios(int64_t count) {
  writeVault(count);
  bench::BenchVaultService bench;
  runUntilComplete(bench.service->initialize());
  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round) {
    const double unlock = timed([&] {
      runUntilComplete(bench.service->unlockWithPassword(SecretBytes::fromText(kPassword)));
    });
    bench.service->lockAll();
    ratios.push_back(unlock / timed(bareDerivation));
  }
  const std::string label = "unlock " + std::to_string(count) + " entries / bare derivation";
  printRatio(label.c_str(), ratios, count >= 10000 ? 1.25 : 1.05);
}

// The least a save must do: dump, seal with base64 and checksum, one durable atomic write.
void saveFloor(const core::VaultData& data, const SecretBytes& key) {
  std::string payload = core::encodeVaultData(data);
  core::VaultFile file = core::sealPayloadText(payload, key, "bench");
  platform::writeFileAtomically(core::vaultDirectory() / "floor.brimlode", file.toJsonText(), 0600);
}

void saveRatiosAndGaps() {
  writeVault(10000);
  bench::BenchVaultService bench;
  runUntilComplete(bench.service->initialize());
  std::vector<double> ratios;
  double longestUnlockGap = 0;
  double longestSaveGap = 0;
  for (int round = 0; round < kRounds; ++round) {
    longestUnlockGap = std::max(
        longestUnlockGap, bench::longestLoopGap([&] {
          runUntilComplete(bench.service->unlockWithPassword(SecretBytes::fromText(kPassword)));
        }));
    const double save =
        timed([&] { runUntilComplete(bench.service->changeVault([](core::VaultData&) {})); });
    longestSaveGap =
        std::max(longestSaveGap, bench::longestLoopGap([&] {
                   runUntilComplete(bench.service->changeVault([](core::VaultData&) {}));
                 }));
    const core::VaultData data = *bench.service->vaultData();
    const SecretBytes key = bench.service->vaultKey()->copy();
    ratios.push_back(save / timed([&] { saveFloor(data, key); }));
    bench.service->lockAll();
  }
  printRatio("save 10000 entries / dump + seal + durable write", ratios, 1.3);
  std::printf("%-52s %.1f ms  (goal <= 16)\n", "longest main-loop gap, unlock of 10000",
              longestUnlockGap);
  std::printf("%-52s %.1f ms  (goal <= 16)\n", "longest main-loop gap, save of 10000",
              longestSaveGap);
}

// Runs this program again with `mode` and gives the peak RSS it reports, in KiB.
long peakRssOfChild(const char* self, const char* mode) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  char* arguments[] = {const_cast<char*>(self), const_cast<char*>(mode), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  char buffer[64] = {};
  const ssize_t length = spawned == 0 ? read(pipeEnds[0], buffer, sizeof(buffer) - 1) : -1;
  close(pipeEnds[0]);
  if (spawned == 0) waitpid(child, nullptr, 0);
  return length > 0 ? std::strtol(buffer, nullptr, 10) : -1;
}

// The high-water mark of this process's own memory, in KiB. (getrusage would report the parent's
// peak as well: a spawned child keeps it across its exec.)
void printPeakRss() {
  FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  long kibibytes = -1;
  while (status != nullptr && std::fgets(line, sizeof(line), status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kibibytes) == 1) break;
  }
  if (status != nullptr) std::fclose(status);
  std::printf("%ld\n", kibibytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--peak-rss-unlock") == 0) {
    bench::BenchVaultService bench;
    runUntilComplete(bench.service->initialize());
    runUntilComplete(bench.service->unlockWithPassword(SecretBytes::fromText(kPassword)));
    printPeakRss();
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--peak-rss-derivation") == 0) {
    bareDerivation();
    printPeakRss();
    return 0;
  }
  bench::benchmarkHome();
  unlockRatios(1000);
  unlockRatios(10000);
  saveRatiosAndGaps();
  writeVault(10000);  // the file the unlock child opens, in the home it inherits
  std::printf("%-52s %.1f MiB  (goal <= 85)\n", "peak RSS, unlock of 10000 (own process)",
              peakRssOfChild(argv[0], "--peak-rss-unlock") / 1024.0);
  std::printf("%-52s %.1f MiB\n", "peak RSS, bare derivation (own process)",
              peakRssOfChild(argv[0], "--peak-rss-derivation") / 1024.0);
  return 0;
}
