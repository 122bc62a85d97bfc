#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/envelope/vault_file.h"
#include "core/records/vault_data.h"
#include "core/records/vault_meta.h"
#include "core/service/vault_service.h"
#include "platform/secret_bytes.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/temp_home.h"

namespace brimlode::testing {

inline constexpr char kPassword[] = "Erstes-Passwort-2024";
inline constexpr char kOtherPassword[] = "Anderes-Passwort-2024";
inline constexpr char kNewPassword[] = "Neues-Passwort-2025!";

std::string textOf(const platform::SecretBytes& bytes);

platform::SecretBytes secret(std::string_view text);

// A vault service on its neighbours, for tests that need more than one or no gtest fixture.
class VaultServiceHarness {
 public:
  VaultServiceHarness() : service_(neighbours_.dependencies()) {}
  core::VaultService& service() { return service_; }
  const TempHome& home() const { return neighbours_.home_; }
  VaultServiceNeighbours& neighbours() { return neighbours_; }

 private:
  VaultServiceNeighbours neighbours_;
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
