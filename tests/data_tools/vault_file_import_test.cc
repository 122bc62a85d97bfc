/*
 * Takes vault files through the import, from the size check and the envelope to the decrypted
 * entries, and then adds those entries to an open vault. Test files are the service's own export,
 * files from a second writer, or copies with an edited envelope. Failures must end in the exact
 * text for the user, and adding must either store the imported entries under new ids or leave
 * memory, envelope and file untouched. Stored results are read back by opening the file from disk,
 * so the checks do not rely on what the service holds in memory.
 */
#include "data_tools/vault_file_import.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/records/exceptions.h"
#include "data_tools/import_file.h"
#include "data_tools/imported_entries.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/core/support/vault_unlock_fixtures.h"
#include "tests/core/support/writer_fixtures.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"

namespace brimlode::data_tools {
namespace {

using core::VaultData;
using core::VaultEntry;
using nlohmann::json;
using testing::runUntilComplete;

constexpr char kNotDecrypted[] =
    "Tresor-Datei konnte nicht entschlüsselt werden. Mögliche Ursachen:\n"
    "• Falsches Passwort für die Import-Datei\n"
    "• Datei ist beschädigt oder unvollständig";
constexpr char kNoKdf[] = "Tresor-Datei enthält keine Schlüssel-Parameter (KDF).";
constexpr char kNoEntries[] = "Der importierte Tresor enthält keine Einträge.";
constexpr char kFileFailed[] = "Vault-Import fehlgeschlagen.";

// Compares entries through the encoder, so a difference in what it writes for them is noticed
// without a list of fields here. The indentation of 1 puts values on separate lines, which keeps a
// failure message readable.
std::string entriesJson(const std::vector<VaultEntry>& entries) {
  VaultData data;
  data.entries = entries;
  return json::parse(core::encodeVaultData(data))["entries"].dump(1);
}

// What the import of the file at the path gives: its entries, or the text the screen shows.
struct Opened {
  std::vector<VaultEntry> entries;
  std::string error;
};

// Runs the steps in the order an import needs: size check and read, envelope, then key derivation
// and decryption. Only VaultFileImportError becomes a text; another exception leaves the function
// and fails the test, as does the runtime_error for a file that could not be read.
Opened importFile(const std::filesystem::path& path, const std::string& password) {
  Opened opened;
  try {
    ImportFile read = runUntilComplete(checkImportFileSize(path));
    if (read.error) throw std::runtime_error(*read.error);
    core::VaultFile file = readVaultFileForImport(read.bytes);
    opened.entries = runUntilComplete(
        openVaultFileForImport(std::move(file), platform::SecretBytes::fromText(password)));
  } catch (const VaultFileImportError& error) {
    opened.error = error.message();
  }
  return opened;
}

// Starts with an empty, open first vault. Helper files go into the fixture's home directory under
// the names given, so reusing a name within a test overwrites the earlier file.
class VaultFileImportTest : public testing::VaultManagementTest {
 protected:
  void SetUp() override { createFirstVault(); }

  std::filesystem::path file(const std::string& name) { return home_.home() / name; }
  std::string vaultFileText() { return testing::readFileText(*service_->activeVaultPath()); }

  // The open vault with the writer fixture's entries, written out as its backup.
  std::filesystem::path ownBackup() {
    const std::vector<VaultEntry> entries = testing::writerFixtureData().entries;
    // Replaces whatever the open vault held, so after this call the vault and its backup have the
    // same entries. The list is captured by value, so the change does not depend on this
    // function's variables.
    runUntilComplete(service_->changeVault([entries](VaultData& data) { data.entries = entries; }));
    const std::filesystem::path path = file("sicherung.vault");
    testing::writeFileText(path, service_->exportVaultFileJson());
    return path;
  }

  // A vault file of the second writer, in that layout, with that payload.
  std::filesystem::path written(const std::string& name, const std::string& layout,
                                const std::string& payload) {
    const std::filesystem::path path = file(name);
    // The file gets the password "fremd", different from the open vault's, so an import that used
    // the wrong one of the two would fail.
    core::testing::writeVaultFixtures(
        {core::testing::personalVault(path.string(), layout, "fremd", payload)});
    return path;
  }

  // The file at the path with its envelope changed.
  std::filesystem::path edited(const std::filesystem::path& from, const std::string& name,
                               const std::function<void(json&)>& edit) {
    // Changes only the parsed copy and writes it under another name. The source file stays as it
    // was and can serve as the base for several cases.
    json envelope = json::parse(testing::readFileText(from));
    edit(envelope);
    const std::filesystem::path path = file(name);
    testing::writeFileText(path, envelope.dump());
    return path;
  }
};

TEST_F(VaultFileImportTest, OwnBackupsAndFilesOfTheOldLayoutOpenWithTheirEntriesUnchanged) {
  // Both sides of the later comparison go through entriesJson, so key order or spacing in the
  // files plays no part.
  const std::string expected = entriesJson(testing::writerFixtureData().entries);
  const std::string payload = core::encodeVaultData(testing::writerFixtureData());
  struct Case {
    const char* what;
    std::filesystem::path path;
    std::string password;
  };
  // The three cases differ in writer and layout but carry the same entries, which is why one
  // expected value serves them all.
  const std::vector<Case> cases = {
      {"own backup", ownBackup(), testing::kFirstPassword},
      {"old layout", written("alt.brimlode", "legacy", payload), "fremd"},
      {"wrapped key, other writer", written("neu.brimlode", "wrapped", payload), "fremd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Opened opened = importFile(c.path, c.password);
    EXPECT_EQ(opened.error, "");
    EXPECT_EQ(entriesJson(opened.entries), expected);
    // A wrong password fails at the unwrapping or at the payload: the same text either way.
    EXPECT_EQ(importFile(c.path, "falsch").error, kNotDecrypted);
  }
}

TEST_F(VaultFileImportTest, FilesThatCannotBeImportedGiveTheirTexts) {
  // A valid file that serves only as a base for the envelope edits. Its payload is an empty
  // object, which does not matter because those cases fail before the entries are looked at.
  const std::filesystem::path legacy = written("alt.brimlode", "legacy", "{}");
  const std::filesystem::path empty = file("leer.vault");
  testing::writeFileText(empty, "");
  const std::filesystem::path notEnvelope = file("kein.vault");
  testing::writeFileText(notEnvelope, "kein JSON");
  const std::filesystem::path shared = file("geteilt.brimlode");
  core::testing::writeVaultFixtures(
      {core::testing::sharedVault(shared.string(), core::testing::payloadWithEntry("T"),
                                  {core::testing::member("u1", "fremd")})});

  struct Case {
    const char* what;
    std::filesystem::path path;
    std::string error;
  };
  // An empty file gets the general failure text, while a file with some text that is no JSON gets
  // the parser's message. For the memory case, 4194304 KiB is four times the limit of 1048576 KiB,
  // and the text names both numbers.
  const std::vector<Case> cases = {
      {"payload no JSON", written("nicht-json.brimlode", "legacy", "nicht json"),
       "Die Datei enthält kein gültiges Tresor-Format (JSON-Fehler: "
       "VaultData: invalid JSON: Problem while parsing an atom starting with the letter 'n'). "
       "Bitte eine exportierte .vault-/.brimlode-Datei wählen."},
      {"no entries", written("ohne.brimlode", "legacy", core::encodeVaultData(VaultData{})),
       kNoEntries},
      {"no kdf", edited(legacy, "ohne-kdf.brimlode", [](json& e) { e.erase("kdf"); }), kNoKdf},
      {"shared", shared, kNoKdf},
      {"memory too high",
       edited(legacy, "gross.brimlode", [](json& e) { e["kdf"]["memory"] = 4194304; }),
       "Schlüsselableitung fehlgeschlagen: KDF-Memory zu hoch: 4194304 KiB (Maximum: 1048576 "
       "KiB)."},
      {"empty file", empty, kFileFailed},
      {"no envelope", notEnvelope,
       "Die Datei enthält kein gültiges Tresor-Format (JSON-Fehler: "
       "VaultFile: invalid JSON: The JSON document has an improper structure: missing or "
       "superfluous commas, braces, missing keys, etc.). Bitte eine exportierte "
       ".vault-/.brimlode-Datei wählen."},
  };
  for (const Case& c : cases) {
    // The password is the one the second writer's personal files were made with, so for them a
    // wrong password cannot be the cause of the error.
    EXPECT_EQ(importFile(c.path, "fremd").error, c.error) << c.what;
  }
}

TEST_F(VaultFileImportTest, TheVaultsOwnBackupImportedTwiceTriplesItsEntriesWithDistinctIds) {
  const std::filesystem::path backup = ownBackup();
  // Read after ownBackup(), which has just filled the vault; earlier the count would be that of
  // the empty vault.
  const size_t n = service_->vaultData()->entries.size();
  ASSERT_GT(n, 0u);
  // The vault already has the n entries of the backup and each round adds n more, so two rounds
  // end at 3 * n. The second round also shows that entries imported before are not skipped as
  // duplicates.
  for (int round = 0; round < 2; ++round) {
    Opened opened = importFile(backup, testing::kFirstPassword);
    ASSERT_EQ(opened.error, "");
    EXPECT_EQ(runUntilComplete(addImportedEntries(*service_, std::move(opened.entries))),
              static_cast<int64_t>(n));
  }
  const VaultData stored =
      testing::openVaultFileWith(*service_->activeVaultPath(), testing::kFirstPassword);
  ASSERT_EQ(stored.entries.size(), 3 * n);
  std::set<std::string> ids;
  for (const VaultEntry& entry : stored.entries) ids.insert(entry.id);
  // A set drops repeated ids, so its size reaches 3 * n only if no copy kept the id of an original
  // or of another copy.
  EXPECT_EQ(ids.size(), 3 * n);
  // Apart from the ids, each copy is the entry as it was.
  for (size_t i = 0; i < stored.entries.size(); ++i) {
    // Relies on imports being appended in file order: entry i is then a copy of entry i % n. With
    // n = 4, entry 9 would be compared with entry 1. The id is set to the original's first, as it
    // is the one field meant to differ.
    VaultEntry copy = stored.entries[i];
    copy.id = stored.entries[i % n].id;
    EXPECT_EQ(entriesJson({copy}), entriesJson({stored.entries[i % n]})) << i;
  }
}

TEST_F(VaultFileImportTest, AnImportWhoseSaveFailsLeavesMemoryEnvelopeAndFileAsTheyWere) {
  runUntilComplete(service_->addEntry(service_->currentVaultId(), VaultEntry{.title = "Alt"}));
  // Three separate states are recorded, since a rollback could restore the entries and still leave
  // a new envelope or a changed file behind.
  const std::string memoryBefore = core::encodeVaultData(*service_->vaultData());
  const std::string envelopeBefore = service_->exportVaultFileJson();
  const std::string fileBefore = vaultFileText();
  {
    // Makes a write fail as on a full disk. The object lives only in this block, so the
    // comparisons and the later addEntry work with a normal file system again.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::write, 1, ENOSPC);
    EXPECT_EQ(
        testing::failureOf(addImportedEntries(*service_, testing::writerFixtureData().entries))
            .rfind("LocalStorageException: ", 0),
        0u);
  }
  EXPECT_EQ(core::encodeVaultData(*service_->vaultData()), memoryBefore);
  EXPECT_EQ(service_->exportVaultFileJson(), envelopeBefore);
  EXPECT_EQ(vaultFileText(), fileBefore);

  // The next change writes itself alone: no import comes back with it.
  const VaultEntry after{.title = "Danach"};
  runUntilComplete(service_->addEntry(service_->currentVaultId(), after));
  std::vector<std::string> titles;
  for (const VaultEntry& entry :
       testing::openVaultFileWith(*service_->activeVaultPath(), testing::kFirstPassword).entries) {
    // Titles are taken from the file on disk. An import that was left pending in memory would be
    // written along with "Danach" and show up here.
    titles.push_back(entry.title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Alt", "Danach"}));
}

TEST_F(VaultFileImportTest, AddingNeedsAnUnlockedVaultAndNothingAddsNothing) {
  const std::string fileBefore = vaultFileText();
  // With the vault unlocked, an empty list is a success with 0 entries added, and the unchanged
  // file text confirms it below.
  EXPECT_EQ(runUntilComplete(addImportedEntries(*service_, {})), 0);
  EXPECT_EQ(vaultFileText(), fileBefore);
  service_->lock();
  // The empty list is tried again on the locked vault and must fail like a list with an entry. The
  // lock is therefore checked before the shortcut for nothing to add.
  for (std::vector<VaultEntry> entries : {std::vector<VaultEntry>{}, {VaultEntry{.title = "T"}}}) {
    EXPECT_EQ(testing::failureOf(addImportedEntries(*service_, std::move(entries))),
              "VaultServiceException: Tresor ist gesperrt.");
  }
  EXPECT_EQ(vaultFileText(), fileBefore);
}

}  // namespace
}  // namespace brimlode::data_tools
