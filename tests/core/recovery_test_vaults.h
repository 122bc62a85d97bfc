#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/autofill_sink.h"
#include "core/secure_clipboard.h"
#include "core/vault_data.h"
#include "core/vault_file.h"
#include "core/vault_kdf_config.h"
#include "core/vault_meta.h"
#include "core/vault_service.h"
#include "platform/preferences.h"
#include "platform/secret_bytes.h"
#include "tests/fakes/fake_clipboard.h"
#include "tests/support/temp_home.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::testing {

inline constexpr char kPassword[] = "Erstes-Passwort-2024";
inline constexpr char kOtherPassword[] = "Anderes-Passwort-2024";
inline constexpr char kNewPassword[] = "Neues-Passwort-2025!";

std::string textOf(const platform::SecretBytes& bytes);

// Argon2id parameters small enough for tests.
core::VaultKdfConfig smallKdf();

platform::SecretBytes secret(std::string_view text);

class NullAutofill final : public core::AutofillSink {
 public:
  platform::Task<void> updateEntries(std::vector<core::VaultEntry>) override { co_return; }
  platform::Task<void> clearEntries() override { co_return; }
};

// A vault service in a temporary home whose new vaults get small KDF parameters.
class VaultServiceHarness {
 public:
  VaultServiceHarness();
  core::VaultService& service() { return service_; }
  const TempHome& home() const { return home_; }

 private:
  TempHome home_;
  VirtualClock clock_;
  FakeClipboard clipboard_;
  core::SecureClipboard secureClipboard_{clipboard_, clock_};
  NullAutofill autofill_;
  platform::Preferences preferences_{home_.dataHome() / "preferences.json"};
  core::VaultService service_;
};

// A vault file written to disk, with its vault key.
struct TestVault {
  std::filesystem::path path;
  platform::SecretBytes vaultKey;
  platform::SecretBytes passwordKey;
};

// A personal vault whose one entry has the title, under the password.
TestVault writePersonalVault(const std::string& id, std::string_view password,
                             const std::string& title);
// A shared vault whose one member slot, under `userId`, opens with the password; without
// `slotKdf` the slot names no KDF block (it opens only with a stored key).
TestVault writeSharedVault(const std::string& id, const std::string& userId,
                           std::string_view password, const std::string& title,
                           bool slotKdf = true);
// Gives the vault file a recovery block for the words, as another device would have.
void addRecoveryBlock(const TestVault& vault, std::string_view words);

void writeRegistry(const std::vector<core::VaultMeta>& records);
core::VaultMeta vaultRecord(const std::string& id, bool isDefault = false,
                            std::optional<std::string> userId = std::nullopt);

core::VaultFile readEnvelope(const std::filesystem::path& path);
std::string fileText(const std::filesystem::path& path);

// The payload when the password (through the member slot of `userId`, if given) opens the file.
std::optional<core::VaultData> openWithPassword(const std::filesystem::path& path,
                                                std::string_view password,
                                                std::optional<std::string> userId = std::nullopt);
// The payload when the recovery words open the file's recovery block.
std::optional<core::VaultData> openWithRecoveryCode(const std::filesystem::path& path,
                                                    std::string_view words);

}  // namespace brimlode::testing
