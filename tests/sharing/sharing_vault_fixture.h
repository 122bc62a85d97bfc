#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_file.h"
#include "core/records/vault_entry.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

// A vault service with the first vault made, holding the entries, and opened again after a
// restart of the program, so that its registry record is the current one.
class SharingVaultTest : public VaultServiceTest {
 protected:
  void createVaultWithEntries(const std::vector<std::string>& titles) {
    createVault();
    for (const std::string& title : titles) {
      core::VaultEntry entry;
      entry.title = title;
      entry.password = "pw-" + title;
      runUntilComplete(service_->addEntry(service_->currentVaultId(), entry));
    }
    restart();
    unlock();
  }

  // Slots of editors who joined the active shared vault elsewhere (their keys under passwords
  // this test does not know), e-mail id + domain; then the program restarts and unlocks it.
  void addSlotsOfMembersWhoJoinedElsewhere(const std::vector<std::string>& ids,
                                           const std::string& domain) {
    core::VaultFile file = *runUntilComplete(core::readVaultFile(vaultPath()));
    for (const std::string& id : ids) {
      core::CipherResult sealed =
          core::wrapVaultKey(*service_->vaultKey(), core::secureRandomBytes32());
      file.members->emplace(id, core::VaultMember{.email = id + domain,
                                                  .role = core::VaultMemberRole::editor,
                                                  .wrappedVaultKey = sealed.ciphertext,
                                                  .wrappingIv = sealed.iv,
                                                  .wrappingTag = sealed.tag,
                                                  .kdf = cheapKdfConfig()});
    }
    runUntilComplete(core::writeVaultFile(vaultPath(), file));
    restart();
    unlock();
  }

  void restart() {
    service_.reset();
    service_ = makeService();
    runUntilComplete(service_->initialize());
  }

  void unlock(const std::string& password = kMasterPassword) {
    runUntilComplete(service_->unlockWithPassword(platform::SecretBytes::fromText(password)));
  }

  std::vector<std::string> entryTitles() const {
    std::vector<std::string> titles;
    for (const core::VaultEntry& entry : service_->vaultData()->entries) {
      titles.push_back(entry.title);
    }
    return titles;
  }

  static std::filesystem::path vaultPath() { return core::defaultVaultFilePath(); }
  static std::string fileText() { return readFileText(vaultPath()); }
  static nlohmann::json fileJson() { return nlohmann::json::parse(fileText()); }
};

}  // namespace brimlode::testing
