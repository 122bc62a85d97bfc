#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/records/vault_entry.h"
#include "core/storage/vault_storage.h"
#include "tests/core/support/vault_management_fixture.h"

namespace brimlode::testing {

inline const std::string kFamilyPassword = "Familien-Passwort 3!";

// The five entries of the current vault: favourites, a category, tags, a hidden field.
inline std::vector<core::VaultEntry> homeListEntries() {
  return {
      {.id = "a1",
       .title = "GitHub",
       .username = "octo",
       .password = "a1-geheim",
       .tags = {"dev", "work", "x", "y", "z"},
       .favorite = true,
       .createdAt = 1000,
       .modifiedAt = 5000},
      {.id = "a2",
       .title = "bank Online",
       .password = "a2-geheim",
       .email = "a@b.de",
       .notes = "github notes",
       .category = "Banking",
       .createdAt = 2000,
       .modifiedAt = 4000},
      {.id = "a3",
       .title = "Ähnlich",
       .password = "geteilt",
       .website = "example.com/login",
       .createdAt = 3000,
       .modifiedAt = 3000},
      {.id = "a4",
       .title = "Zeta",
       .customFields = {{.label = "PIN", .value = "1234", .hidden = true}},
       .favorite = true,
       .createdAt = 4000,
       .modifiedAt = 2000},
      {.id = "a5", .title = "zoo", .createdAt = 5000, .modifiedAt = 1000},
  };
}

// The home list's vaults: A "Privat" (current) with five entries; addOtherVaults() adds B "Arbeit"
// open beside it with one entry whose password a3 shares, and C "Familie" locked, holding a1's
// password.
class HomeListTest : public VaultManagementTest {
 protected:
  void SetUp() override {
    createFirstVault();
    runUntilComplete(service().renameVault("default", "Privat"));
    std::vector<core::VaultEntry> entries = homeListEntries();
    runUntilComplete(
        service().changeVault([&entries](core::VaultData& data) { data.entries = entries; }));
  }

  void addOtherVaults() {
    arbeit_ = addPersonalVault("Arbeit");
    core::VaultData familyData;
    familyData.entries.push_back(
        core::VaultEntry{.id = "c1", .title = "Familienkonto", .password = "a1-geheim"});
    (void)addVaultWithOwnPassword("Familie", kFamilyPassword, familie_, std::move(familyData));
    // Entered into the registry file beside the service, as sync would.
    runUntilComplete(internals().reloadRegistry());
    internals()
        .unlockedSessions()
        .find(arbeit_.id)
        ->vaultData.entries.push_back(
            core::VaultEntry{.id = "b1", .title = "Mail", .password = "geteilt"});
    internals().notifyDataChanged();
  }

  // "Nummer 0" ... into the current vault.
  void addNumberedEntries(int count) {
    runUntilComplete(service().changeVault([count](core::VaultData& data) {
      for (int i = 0; i < count; ++i) {
        data.entries.push_back(
            {.id = "n" + std::to_string(i), .title = "Nummer " + std::to_string(i)});
      }
    }));
  }
  // The ids in the first vault's file, opened anew.
  std::vector<std::string> entryIdsOnDisk() {
    std::vector<std::string> ids;
    for (const core::VaultEntry& entry :
         openVaultFileWith(core::vaultFilePath("default"), kFirstPassword).entries) {
      ids.push_back(entry.id);
    }
    return ids;
  }

  core::VaultMeta arbeit_;
  core::VaultMeta familie_;
};

}  // namespace brimlode::testing
