#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/crypto/vault_kdf_config.h"
#include "core/records/vault_data.h"
#include "core/service/autofill_sink.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/preferences.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/support/temp_home.h"

namespace brimlode::bench {

// Entries as a user keeps them: a login with e-mail, password, address, notes and tags each.
std::vector<core::VaultEntry> sampleEntries(int64_t count);

// Argon2id at the smallest cost the derivation accepts, for benchmarks that are not about it.
core::VaultKdfConfig cheapKdfConfig();

class DiscardingAutofill final : public core::AutofillSink {
 public:
  platform::Task<void> updateEntries(std::vector<core::VaultEntry>) override { co_return; }
  platform::Task<void> clearEntries() override { co_return; }
};

// The standard folders are read once per process, so every benchmark shares one temporary home.
const testing::TempHome& benchmarkHome();

// A vault service on the system clock and timers in the home the environment names (the
// benchmark home, or the one a parent process handed down), with its neighbours.
struct BenchVaultService {
  explicit BenchVaultService(std::function<core::VaultKdfConfig()> newKdfConfig = &cheapKdfConfig);

  testing::FakeClipboard system;
  core::SecureClipboard clipboard;
  DiscardingAutofill autofill;
  platform::Preferences preferences;
  std::unique_ptr<core::VaultService> service;
};

}  // namespace brimlode::bench
