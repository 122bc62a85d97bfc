/*
 * Checks which file names count as vault files, and that turning a name into a path applies the
 * same rule by throwing instead of returning a path outside the vault directory.
 */
#include "core/storage/vault_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "core/records/exceptions.h"
#include "core/storage/vault_storage.h"
#include "tests/support/temp_home.h"

namespace brimlode::core {
namespace {

TEST(VaultFileNameTest, OnlyAPlainVaultFileNameInTheVaultDirectoryIsValid) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The suffix has 9 characters, so 246 + 9 = 255 is the longest name accepted. Its case does not
  // matter, and two dots in a row are refused even without a separator.
  const Case cases[] = {
      {"conflict-1700000000000.brimlode", true},
      {"A.BRIMLODE", true},
      {std::string(246, 'a') + ".brimlode", true},  // 255 characters
      {"Tresor-Ä.brimlode", true},
      {"", false},
      {"../a.brimlode", false},
      {"a/b.brimlode", false},
      {"a\\b.brimlode", false},
      {"C:x.brimlode", false},
      {"a.json", false},
      {"a..b.brimlode", false},
      {"..", false},
      {std::string(247, 'a') + ".brimlode", false},  // 256 characters
      {std::string("a\x01.brimlode"), false},
      {std::string("a\x7F.brimlode"), false},
      {std::string("a\xFF.brimlode"), false},  // no UTF-8
  };
  for (const Case& item : cases) {
    EXPECT_EQ(isValidVaultFileName(item.name), item.valid) << item.name;
  }
}

TEST(VaultFileNameTest, APathIsGivenOnlyForAValidName) {
  // Created first, because vaultDirectory() is resolved against the home directory.
  testing::TempHome home;
  EXPECT_EQ(vaultFilePathForName("conflict-1.brimlode"), vaultDirectory() / "conflict-1.brimlode");
  try {
    vaultFilePathForName("../a.brimlode");
    ADD_FAILURE() << "no exception";
  } catch (const LocalStorageException& error) {
    EXPECT_EQ(error.message(), "Ungültiger Vault-Dateiname: \"../a.brimlode\"");
  }
}

}  // namespace
}  // namespace brimlode::core
