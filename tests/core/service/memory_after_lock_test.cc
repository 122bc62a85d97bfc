#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/envelope/new_wrapped_vault_key.h"
#include "core/envelope/vault_envelope.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::core {
namespace {

using platform::SecretBytes;

struct Secret {
  std::string name;
  std::string bytes;
};

// Every readable mapping of the process, as the bytes a core dump of it would hold.
std::vector<std::pair<std::string, std::string>> memoryOf(pid_t pid) {
  std::vector<std::pair<std::string, std::string>> regions;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
  EXPECT_GE(memory, 0) << "cannot read the probe's memory";
  std::string line;
  while (memory >= 0 && std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, name;
    fields >> range >> permissions >> offset >> device >> inode;
    std::getline(fields >> std::ws, name);
    if (permissions[0] != 'r' || name == "[vvar]" || name == "[vsyscall]") continue;
    const uint64_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    std::string bytes(end - start, '\0');
    const ssize_t got = ::pread(memory, bytes.data(), bytes.size(), static_cast<off_t>(start));
    if (got <= 0) continue;
    bytes.resize(static_cast<size_t>(got));
    regions.emplace_back(name.empty() ? "[anonymous]" : name, std::move(bytes));
  }
  if (memory >= 0) ::close(memory);
  return regions;
}

std::string textOf(const SecretBytes& bytes) { return std::string(bytes.textView()); }

// A process that unlocked a vault and locked it again keeps none of its secrets anywhere in its
// memory, where a core dump or a swap file could find them.
TEST(MemoryAfterLockTest, ALockedProcessHoldsNoneOfTheVaultsSecrets) {
  testing::TempHome home;
  const std::string password = "Speicher-Probe-Passwort-7f3a91c2";
  const std::string longEntryPassword = "Eintrags-Passwort-9c41e7d0-lang-genug";
  const std::string shortEntryPassword = "k7Qx!w2Z";  // short enough to live inside a string
  const VaultKdfConfig kdf = testing::cheapKdfConfig();
  SecretBytes passwordKey = deriveArgon2idKey(password, kdf);
  NewWrappedVaultKey key = newWrappedVaultKey(passwordKey, kdf);
  VaultData data;
  // Enough entries that freed texts are not all taken again by later allocations by chance.
  for (int i = 0; i < 200; ++i) {
    data.entries.push_back(VaultEntry{.title = "Konto " + std::to_string(i),
                                      .password = "Passwort-" + std::to_string(i) + "-Lang-x9"});
  }
  data.entries.push_back(VaultEntry{.title = "Bank",
                                    .password = longEntryPassword,
                                    .notes = "Notiz mit PIN 4711-" + longEntryPassword});
  data.entries.push_back(VaultEntry{.title = "Forum", .password = shortEntryPassword});
  VaultFile file = sealVaultData(data, key.vaultKey, "probe");
  attachWrappedKey(file, key);
  testing::runUntilComplete(writeVaultFile(defaultVaultFilePath(), file));
  testing::runUntilComplete(writeVaultRegistry(
      vaultDirectory(), {VaultMeta{.id = "default", .name = "Standard", .isDefault = true}}));

  testing::ChildProcess probe({.argv = {BRIMLODE_BUILD_DIR "/bin/core_memory_probe"},
                               .environment = {},
                               .workingDirectory = {},
                               .inheritedFd = -1});
  probe.writeLine(password);
  ASSERT_EQ(probe.readLine(std::chrono::seconds(30)), "locked") << probe.errorOutput();

  const std::vector<Secret> secrets = {
      {"master password", password},
      {"long entry password", longEntryPassword},
      {"short entry password", shortEntryPassword},
      {"password key", textOf(passwordKey)},
      {"vault key", textOf(key.vaultKey)},
  };
  // A freed block's first bytes hold the allocator's own pointers: the tail of a text that was
  // left behind is what survives, so the tails are looked for too.
  for (const auto& [region, bytes] : memoryOf(probe.pid())) {
    for (const Secret& secret : secrets) {
      const std::string tail = secret.bytes.substr(secret.bytes.size() - 8);
      EXPECT_EQ(bytes.find(secret.bytes), std::string::npos) << secret.name << " in " << region;
      EXPECT_EQ(bytes.find(tail), std::string::npos)
          << "the end of the " << secret.name << " in " << region;
    }
  }
}

}  // namespace
}  // namespace brimlode::core
