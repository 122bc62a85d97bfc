// cloud-run: one sync run of the active vault of a home against the fake cloud, in a process of
// its own, so that tests can kill it at any step (never shipped).
//
//   cloud-run --home DIR --host HOST:PORT --root PEMFILE --password PW --token A --refresh R
//             [--pause-before-vault-rename]
//
// It unlocks the home's vaults with the password, loads the session of the two tokens, makes the
// own cloud the provider and runs the debounced run's steps once (the active vault with its result
// handled, then the other open vaults); "done" on standard output at the end. With the pause it
// stops itself (SIGSTOP) right before a vault file is renamed into place, its new text written.
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cloud/sync_service.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/file_system_calls.h"
#include "platform/memory_secure_storage.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/recording_autofill.h"
#include "tests/support/main_loop.h"

namespace {

using namespace brimlode;

// Stops the process before a vault file is renamed into place.
class PauseBeforeVaultRename final : public platform::FileSystemCalls {
 public:
  explicit PauseBeforeVaultRename(platform::FileSystemCalls& system) : system_(system) {}
  ssize_t write(int fd, const void* data, size_t size) override {
    return system_.write(fd, data, size);
  }
  int syncFile(int fd) override { return system_.syncFile(fd); }
  int rename(const char* from, const char* to) override {
    if (std::string(to).ends_with(".brimlode")) raise(SIGSTOP);
    return system_.rename(from, to);
  }
  int link(const char* existing, const char* newName) override {
    return system_.link(existing, newName);
  }
  int syncDirectory(int fd) override { return system_.syncDirectory(fd); }

 private:
  platform::FileSystemCalls& system_;
};

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

platform::Task<void> syncOnce(std::map<std::string, std::string> options) {
  platform::MemorySecureStorage store;
  std::string tokenKey = cloud::kCloudTokenKey;
  std::string refreshKey = cloud::kCloudRefreshTokenKey;
  co_await store.write(std::move(tokenKey), platform::SecretBytes::fromText(options["--token"]));
  co_await store.write(std::move(refreshKey),
                       platform::SecretBytes::fromText(options["--refresh"]));
  testing::FakeClipboard system;
  core::SecureClipboard clipboard(system, platform::systemTimers());
  testing::RecordingAutofill autofill;
  core::VaultService vault({.clipboard = clipboard, .autofill = autofill, .secureStorage = &store});
  co_await vault.initialize();
  co_await vault.unlockWithPassword(platform::SecretBytes::fromText(options["--password"]));
  co_await vault.waitForBackgroundUnlock();
  cloud::CloudEndpoint endpoint{.host = options["--host"],
                                .trust = {.rootCertificatePem = fileText(options["--root"])}};
  cloud::SyncService sync(platform::Preferences::shared(), platform::systemTimers(),
                          platform::systemClock(), store, endpoint);
  co_await sync.cloudApiClient().loadSession();
  co_await sync.switchProvider(core::SyncProvider::pellix);
  sync.attachVault(vault);
  vault.connectSyncService(&sync);
  co_await sync.syncActiveVault();
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "--pause-before-vault-rename") {
      options[name] = "yes";
    } else if (i + 1 < argc) {
      options[name] = argv[++i];
    }
  }
  const std::filesystem::path home = options["--home"];
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  PauseBeforeVaultRename pausing(platform::currentFileSystemCalls());
  if (options.contains("--pause-before-vault-rename"))
    platform::setCurrentFileSystemCalls(&pausing);
  try {
    brimlode::testing::runUntilComplete(syncOnce(options));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cloud-run: %s\n", error.what());
    return 1;
  }
  std::puts("done");
  std::fflush(stdout);
  return 0;
}
