// vault-fixture: makes and checks vaults in the home the environment names (HOME, XDG_*), with the
// vault core's own code and small Argon2id parameters, so that tests of the running program find
// vaults as the program itself would have made them.
//
//   vault-fixture make --password P [--auto-lock-minutes N] [--recovery-code] [--entry TITLE]...
//                      [--second-vault NAME]...
//       the first vault, its auto-lock, login entries of the titles in it, a recovery code
//       ("recovery-code <words>") and further vaults under the same password, one per
//       --second-vault; then one "vault <id> <name>" line per vault
//   vault-fixture check --password P
//       opens the active vault and prints its settings, one "key value" line each
//
// Exit status 0 on success, 1 on a failure (its text on standard error), 2 on a wrong call.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/unhandled_exception.h"
#include "platform/preferences.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/fakes/recording_autofill.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {
namespace {

struct Call {
  std::string command;
  std::string password;
  std::optional<int64_t> autoLockMinutes;
  bool recoveryCode = false;
  std::vector<std::string> entries;
  std::vector<std::string> secondVaults;
};

std::optional<Call> parse(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  Call call;
  call.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--password" && hasValue) {
      call.password = argv[++i];
    } else if (option == "--auto-lock-minutes" && hasValue) {
      call.autoLockMinutes = std::stoll(argv[++i]);
    } else if (option == "--recovery-code") {
      call.recoveryCode = true;
    } else if (option == "--entry" && hasValue) {
      call.entries.emplace_back(argv[++i]);
    } else if (option == "--second-vault" && hasValue) {
      call.secondVaults.emplace_back(argv[++i]);
    } else {
      return std::nullopt;
    }
  }
  if ((call.command != "make" && call.command != "check") || call.password.empty()) {
    return std::nullopt;
  }
  return call;
}

// A second vault here is always a personal one.
class NoFirmVaults final : public core::FirmVaultCreator {
 public:
  bool ownCloudSignedIn() const override { return false; }
  platform::Task<core::VaultMeta> createFirmVault(std::string) override {
    throw std::logic_error("vault-fixture makes no firm vaults");
  }
};

platform::SecretBytes secret(const std::string& text) {
  return platform::SecretBytes::fromText(text);
}

void make(core::VaultService& vault, const Call& call) {
  runUntilComplete(vault.initialize());
  runUntilComplete(vault.createVault(secret(call.password)));
  if (call.autoLockMinutes) {
    core::VaultSettings settings = vault.vaultData()->settings;
    settings.autoLockMinutes = *call.autoLockMinutes;
    runUntilComplete(vault.updateSettings(settings));
  }
  for (const std::string& title : call.entries) {
    core::VaultEntry entry;
    entry.title = title;
    entry.username = "nutzer@example.org";
    entry.password = "Geheim-" + title;
    runUntilComplete(vault.addEntry(vault.currentVaultId(), std::move(entry)));
  }
  NoFirmVaults firmVaults;
  for (const std::string& name : call.secondVaults) {
    runUntilComplete(vault.addVault(name, false, firmVaults));
  }
  if (call.recoveryCode) {
    platform::SecretBytes words = runUntilComplete(vault.enableRecoveryCode(secret(call.password)));
    std::span<const uint8_t> text = words.view();
    std::printf("recovery-code %.*s\n", static_cast<int>(text.size()),
                reinterpret_cast<const char*>(text.data()));
  }
  for (const core::VaultMeta& meta : vault.vaults()) {
    std::printf("vault %s %s\n", meta.id.c_str(), meta.name.c_str());
  }
}

void check(core::VaultService& vault, const Call& call) {
  runUntilComplete(vault.initialize());
  runUntilComplete(vault.unlockWithPassword(secret(call.password)));
  runUntilComplete(vault.waitForBackgroundUnlock());
  const core::VaultSettings& settings = vault.vaultData()->settings;
  std::printf("vault %s\n", vault.currentVault() ? vault.currentVault()->name.c_str() : "");
  std::printf("auto-lock-minutes %lld\n", static_cast<long long>(settings.autoLockMinutes));
  std::printf("clipboard-clear-seconds %lld\n",
              static_cast<long long>(settings.clipboardClearSeconds));
  std::printf("recovery-code %s\n", vault.isRecoveryEnabled() ? "yes" : "no");
  std::printf("entries %zu\n", vault.vaultData()->entries.size());
  std::printf("vaults %zu\n", vault.vaults().size());
  std::printf("open-vaults %zu\n", vault.unlockedSessions().size() + 1);
}

int run(int argc, char** argv) {
  std::optional<Call> call = parse(argc, argv);
  if (!call) {
    std::fprintf(stderr,
                 "usage: vault-fixture make|check --password P [--auto-lock-minutes N] "
                 "[--recovery-code] [--entry TITLE]... [--second-vault NAME]...\n");
    return 2;
  }
  FakeClipboard system;
  core::SecureClipboard clipboard(system, platform::systemTimers());
  RecordingAutofill autofill;
  core::VaultService vault({.clipboard = clipboard,
                            .autofill = autofill,
                            .timers = platform::systemTimers(),
                            .preferences = platform::Preferences::shared(),
                            .newKdfConfig = &cheapKdfConfig});
  try {
    if (call->command == "make") {
      make(vault, *call);
    } else {
      check(vault, *call);
    }
  } catch (...) {
    std::fprintf(stderr, "vault-fixture: %s\n",
                 platform::describeException(std::current_exception()).c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace brimlode::testing

int main(int argc, char** argv) { return brimlode::testing::run(argc, argv); }
