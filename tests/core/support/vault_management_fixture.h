#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/service/firm_vault_creator.h"
#include "core/service/vault_service.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

inline const std::string kFirstPassword = kMasterPassword;
inline const std::string kSecondPassword = "zweites Passwort 2?";

// Records the firm vaults it is asked to create and answers with a firm record.
class FakeFirmVaultCreator final : public core::FirmVaultCreator {
 public:
  bool ownCloudSignedIn() const override { return signedIn; }
  platform::Task<core::VaultMeta> createFirmVault(std::string name) override {
    created.push_back(name);
    core::VaultMeta meta;
    meta.id = "firm1";
    meta.name = name;
    meta.isFirmVault = true;
    meta.isShared = true;
    co_return meta;
  }
  bool signedIn = true;
  std::vector<std::string> created;
};

// The payload of the vault file at the path, opened with the password as an unlock would.
inline core::VaultData openVaultFileWith(const std::filesystem::path& path,
                                         const std::string& password) {
  core::VaultFile file = runUntilComplete(core::readVaultFile(path)).value();
  platform::SecretBytes passwordKey = runUntilComplete(core::deriveVaultKey(password, *file.kdf));
  platform::SecretBytes vaultKey = core::unwrapVaultKey(*file.wrappedKey(), passwordKey);
  return core::VaultData::fromJsonText(
      core::decryptVaultText(file.data, file.encryption.iv, file.encryption.tag, vaultKey));
}

// The names and contents of the files of a folder and its subfolders.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    contents[item.path().lexically_relative(folder).string()] =
        item.is_regular_file() ? readFileText(item.path()) : "<folder>";
  }
  return contents;
}

// The vault service of VaultServiceTest with the helpers of the vault-management tests.
class VaultManagementTest : public VaultServiceTest {
 protected:
  // A new service on the same files, as after a restart of the program.
  void restartService() {
    service_.reset();
    service_ = makeService();
  }
  core::VaultService& service() { return *service_; }

  // The first vault, unlocked with the first password.
  void createFirstVault() { createVault(kFirstPassword); }
  core::VaultMeta addPersonalVault(const std::string& name) {
    return runUntilComplete(service().addVault(name, false, firmVaults_));
  }

  // A vault with its own password and content, entered into the registry as sync would; the
  // result is the session that a background unlock with that password would keep.
  core::UnlockedVaultSession addVaultWithOwnPassword(const std::string& name,
                                                     const std::string& password,
                                                     core::VaultMeta& meta,
                                                     core::VaultData data = {}) {
    meta = runUntilComplete(core::addVaultRegistryEntry(name));
    core::VaultKdfConfig kdf = cheapKdfConfig();
    platform::SecretBytes passwordKey = runUntilComplete(core::deriveVaultKey(password, kdf));
    platform::SecretBytes vaultKey = core::secureRandomBytes32();
    core::VaultFile file = core::sealVaultData(data, vaultKey, "anderes Gerät");
    file.kdf = kdf;
    core::CipherResult wrapped = core::wrapVaultKey(vaultKey, passwordKey);
    file.setWrappedKey(wrapped);
    std::string path = core::vaultFilePath(meta.id).string();
    runUntilComplete(core::writeVaultFile(path, file));
    return core::UnlockedVaultSession{
        std::move(data), std::move(file), std::move(passwordKey), std::move(vaultKey), kdf, path};
  }

  std::vector<std::string> vaultNames() {
    std::vector<std::string> names;
    for (const core::VaultMeta& meta : service().vaults()) names.push_back(meta.name);
    return names;
  }

  FakeFirmVaultCreator firmVaults_;
};

}  // namespace brimlode::testing
