/*
 * Runs the three export actions, backup, all vaults and CSV, against a real vault service, with
 * scripted answers in place of the dialogs and a temporary folder as target. Each test prepares
 * the vault, queues the answers, runs one action to its end and then checks the questions asked,
 * the bar shown and the files left in the folder. Hooks that run while a dialog is open lock the
 * vault or remove the page, to show what an action checks again after it has waited.
 */
#include "data_tools/export_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/records/exceptions.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "data_tools/csv_export.h"
#include "data_tools/csv_import.h"
#include "data_tools/multi_vault_export.h"
#include "tests/core/support/task_failure.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::data_tools {
namespace {

namespace fs = std::filesystem;
using core::SnackType;
using core::VaultEntry;
using nlohmann::ordered_json;
using testing::runUntilComplete;

// Selects the action in run(), so that the tests on file mode and failed writes can loop over all
// three.
enum class Export { backup, allVaults, csv };

// Joins the vault service of the base class with a recording screen, scripted save dialogs and a
// folder for the exported files. That folder is apart from the vault files, so its listing shows
// what an export left behind.
class ExportActionsTest : public testing::VaultManagementTest {
 protected:
  // Returns after the action has finished, dialogs included, so its results can be checked on the
  // next line. Answers and hooks must therefore be set before the call.
  void run(Export kind) {
    shell::ScreenContext context = screen_.context();
    switch (kind) {
      case Export::backup:
        runUntilComplete(exportVaultBackup(context, service(), saveDialog_));
        break;
      case Export::allVaults:
        runUntilComplete(exportAllVaults(context, service(), saveDialog_));
        break;
      case Export::csv:
        runUntilComplete(exportCsvFile(context, service(), saveDialog_));
        break;
    }
  }

  // The shown bar: its text, kind and time.
  void expectBar(const std::string& message, SnackType type,
                 std::chrono::milliseconds duration = std::chrono::seconds(4)) {
    const std::optional<shell::SnackBar>& bar = screen_.snacks.current();
    // A missing bar ends this helper and not the calling test, which goes on with its next check.
    ASSERT_TRUE(bar.has_value()) << "no bar for " << message;
    EXPECT_EQ(bar->message, message);
    EXPECT_EQ(bar->type, type);
    EXPECT_EQ(bar->duration, duration);
  }
  // Comparing the list, rather than asking whether it is empty, prints the unexpected texts on
  // failure.
  void expectNoBar() { EXPECT_EQ(screen_.snackSurface.shown, std::vector<std::string>{}); }

  void addEntry(VaultEntry entry) {
    runUntilComplete(service().addEntry(service().currentVaultId(), std::move(entry)));
  }
  // One entry with a TOTP seed and one without, both with enough text that a failed write has
  // already written more than 100 bytes.
  void addTwoEntries() {
    addEntry({.title = "Bank",
              .username = "anna",
              .password = "  Leer am Rand  ",
              .otp = core::TotpConfig{.secret = "JBFHX9CSUMMI2IFV"},
              .notes = std::string(150, 'n')});
    addEntry({.title = "Mail", .password = "=Formel", .email = "anna@example.de"});
  }

  // Just builds the path and creates nothing, so a name without an extension can be passed to see
  // what the export makes of it.
  fs::path target(const std::string& name) const { return folder_.path() / name; }
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_.path())) {
      names.push_back(item.path().filename().string());
    }
    // The order of a directory listing is unspecified, so the names are sorted to compare with
    // fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<core::VaultMeta> registry() { return runUntilComplete(core::loadVaultRegistry()); }

  testing::RecordingScreenContext screen_;
  // One answer is used for each save dialog, and no value stands for a closed one. The titles and
  // suggested names are kept in asked.
  testing::ScriptedFileDialogs saveDialog_;
  testing::TempDir folder_;
};

TEST_F(ExportActionsTest, BackupIsTheVaultFileAtTheChosenPathAndOpensWithTheMasterPassword) {
  createFirstVault();
  addTwoEntries();
  // The first run gets a closed dialog and must leave neither bar nor file. The second gets a
  // path.
  saveDialog_.answers = {std::nullopt, target("sicherung.bak")};

  run(Export::backup);
  expectNoBar();
  EXPECT_EQ(folderNames(), std::vector<std::string>{});

  // The bar is taken when the export starts: it still shows after the page went.
  saveDialog_.whileOpen = [this] { screen_.dispose(); };
  run(Export::backup);
  // The count covers both runs, so index 1 is the dialog of the second.
  ASSERT_EQ(saveDialog_.asked.size(), 2u);
  EXPECT_EQ(saveDialog_.asked[1].title, "Tresor exportieren");
  EXPECT_EQ(saveDialog_.asked[1].suggestedName, "brimlode_backup.vault");
  expectBar("Tresor exportiert nach: " + target("sicherung.bak").string(), SnackType::success);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"sicherung.bak"});
  const std::string backup = testing::readFileText(target("sicherung.bak"));
  // Compared as parsed JSON, so the backup may differ from the vault file in spacing but not in
  // content.
  EXPECT_EQ(ordered_json::parse(backup),
            ordered_json::parse(testing::readFileText(core::defaultVaultFilePath())));
  // Equal content alone would not show that the copy is usable. Opening it with the password
  // proves that nothing outside the file is needed, and the outer spaces of the entry's password
  // show that it came through unchanged.
  core::VaultData opened =
      testing::openVaultFileWith(target("sicherung.bak"), testing::kFirstPassword);
  ASSERT_EQ(opened.entries.size(), 2u);
  EXPECT_EQ(opened.entries[0].password, "  Leer am Rand  ");
}

TEST_F(ExportActionsTest, BackupOfALockedVaultOpensNoDialog) {
  createFirstVault();
  // After this the service holds no open vault, and the action has to stop before it asks for a
  // path.
  service().lock();
  run(Export::backup);
  expectBar("Kein Tresor zum Exportieren vorhanden", SnackType::error);
  EXPECT_TRUE(saveDialog_.asked.empty());
}

TEST_F(ExportActionsTest, AllVaultsHoldEveryRegistryRecordWithItsFileAsText) {
  createFirstVault();
  core::VaultMeta second = addPersonalVault("Zweiter");
  addPersonalVault("Dritter");
  // One vault gets a user id and the others stay without, so that the export is seen with both a
  // text and a null.
  second.userId = "nutzer-7";
  runUntilComplete(core::updateVaultRegistryEntry(second));
  // The first name lacks the extension and becomes x.json. The second has it in capitals and must
  // not become y.JSON.json.
  saveDialog_.answers = {target("x"), target("y.JSON")};

  run(Export::allVaults);
  ASSERT_EQ(saveDialog_.asked.size(), 1u);
  EXPECT_EQ(saveDialog_.asked[0].title, "Alle Tresore exportieren");
  // The name holds the day of the run, so just its pattern can be checked.
  EXPECT_TRUE(std::regex_match(saveDialog_.asked[0].suggestedName,
                               std::regex(R"(brimlode_all_vaults_\d{4}-\d\d-\d\d\.json)")))
      << saveDialog_.asked[0].suggestedName;
  expectBar("3 Tresore exportiert nach: " + target("x.json").string(), SnackType::success);
  run(Export::allVaults);
  expectBar("3 Tresore exportiert nach: " + target("y.JSON").string(), SnackType::success);
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"x.json", "y.JSON"}));

  const std::string text = testing::readFileText(target("x.json"));
  // Line breaks inside JSON strings are escaped, so a raw one could come only from indented
  // output.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const ordered_json exported = ordered_json::parse(text);
  // The ordered JSON type keeps the keys as they stand in the file, which makes their order part
  // of the check. The plain type would sort them by name.
  std::vector<std::string> keys;
  for (const auto& item : exported.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "version", "exportedAt", "vaults"}));
  EXPECT_EQ(exported["format"], "brimlode-multi-export");
  EXPECT_EQ(exported["version"], 1);
  // The fraction of a second may have three or six digits, and the Z marks UTC.
  EXPECT_TRUE(std::regex_match(exported["exportedAt"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?Z)")));
  const std::vector<core::VaultMeta> records = registry();
  ASSERT_EQ(records.size(), 3u);
  ASSERT_EQ(exported["vaults"].size(), 3u);
  // The exported vaults must follow the order of the registry, since both lists are read with the
  // same index.
  for (size_t i = 0; i < records.size(); ++i) {
    const ordered_json& vault = exported["vaults"][i];
    SCOPED_TRACE(records[i].name);
    keys.clear();
    for (const auto& item : vault.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "userId", "data"}));
    EXPECT_EQ(vault["id"], records[i].id);
    EXPECT_EQ(vault["name"], records[i].name);
    // A vault without a user id still has the key, with null as its value. The list of keys above
    // would fail if it were left out.
    EXPECT_EQ(vault["userId"], records[i].userId ? ordered_json(*records[i].userId) : nullptr);
    // The vault file is embedded as a text and not as a nested object, so it takes a second parse
    // to compare it.
    ASSERT_TRUE(vault["data"].is_string());
    EXPECT_EQ(ordered_json::parse(vault["data"].get<std::string>()),
              ordered_json::parse(testing::readFileText(core::vaultFilePath(records[i].id))));
  }
  // Makes sure that the loop met a real user id and did not compare nulls alone.
  EXPECT_EQ(exported["vaults"][1]["userId"], "nutzer-7");
}

TEST_F(ExportActionsTest, AVaultWithoutItsFileEndsTheExportBeforeAnyDialog) {
  createFirstVault();
  const core::VaultMeta second = addPersonalVault("Zweiter");
  // The registry still lists the vault while its file is gone, the state that this export must
  // refuse as a whole.
  fs::remove(core::vaultFilePath(second.id));
  // The builder names the vault in its exception. The action run below turns this into a general
  // text for the bar.
  EXPECT_EQ(
      testing::failureOf(buildMultiVaultExport()),
      "VaultServiceException: Tresor-Datei für \"Zweiter\" nicht gefunden. Export abgebrochen.");

  // A path is ready, so the empty list of dialogs further down means that none was opened. The
  // content is built before a path is asked for.
  saveDialog_.answers = {target("alle.json")};
  run(Export::allVaults);
  expectBar("Batch-Export fehlgeschlagen.", SnackType::error);
  EXPECT_TRUE(saveDialog_.asked.empty());
  EXPECT_EQ(folderNames(), std::vector<std::string>{});
}

// The answers to the plain-text warning and the seeds question, and what the export does.
struct CsvCase {
  const char* name;
  // Asks for an entry with a seed in the vault. Entries stay from one case to the next, so cases
  // with false must come before the first with true.
  bool withTotpEntry;
  // In the order of the questions. No value means that the dialog was closed without a choice.
  std::vector<std::optional<bool>> answers;
  // The name picked in the save dialog, before the export adds an extension that is missing.
  const char* chosen;
  size_t dialogsShown;
  const char* written;  // nullptr: no file
  // True just for a plain yes to the seeds question: closing it still exports, but without seeds,
  // while closing the warning ends the export.
  bool seedsIncluded;
};

TEST_F(ExportActionsTest, CsvFollowsTheAnswersOfItsDialogs) {
  const CsvCase cases[] = {
      {"ohne TOTP", false, {true}, "b.csv", 1, "b.csv", false},
      {"mit Seeds", true, {true, true}, "export", 2, "export.csv", true},
      {"ohne Seeds", true, {true, false}, "liste.CSV", 2, "liste.CSV", false},
      {"Frage geschlossen", true, {true, std::nullopt}, "a.csv", 2, "a.csv", false},
      {"abgebrochen", true, {false}, "c.csv", 1, nullptr, false},
      {"Warnung geschlossen", true, {std::nullopt}, "d.csv", 1, nullptr, false},
  };
  createFirstVault();
  addEntry({.title = "Mail", .password = "=Formel", .email = "anna@example.de"});
  for (const CsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Adds the entry in the first case that needs it and not again, so the seeds question further
    // down can expect a count of 1.
    if (c.withTotpEntry && countEntriesWithTotp(service().vaultData()->entries) == 0) {
      addEntry({.title = "Bank", .password = "pw", .otp = core::TotpConfig{.secret = "GEZDGNBV"}});
    }
    // The cases share one screen and one save dialog, so what the previous case recorded is
    // cleared before the counts are checked.
    screen_.dialogs.questions.clear();
    screen_.dialogs.answers.assign(c.answers.begin(), c.answers.end());
    screen_.snackSurface.shown.clear();
    saveDialog_.asked.clear();
    saveDialog_.answers = {target(c.chosen)};

    run(Export::csv);
    // Ends the test if the count is wrong, since the lines below read the questions by index.
    ASSERT_EQ(screen_.dialogs.questions.size(), c.dialogsShown);
    const shell::ConfirmationDialog& warning = screen_.dialogs.questions[0];
    EXPECT_EQ(warning.title, "Sicherheitswarnung");
    EXPECT_TRUE(
        warning.text.starts_with("Der CSV-Export enthält alle Passwörter, TOTP-Codes und "
                                 "Notizen im KLARTEXT."));
    EXPECT_EQ(warning.cancelLabel, "Abbrechen");
    EXPECT_EQ(warning.confirmLabel, "Trotzdem exportieren");
    EXPECT_TRUE(warning.destructive);
    EXPECT_FALSE(warning.dismissible);
    if (c.dialogsShown == 2) {
      const shell::ConfirmationDialog& seeds = screen_.dialogs.questions[1];
      EXPECT_EQ(seeds.title, "2FA-Seeds exportieren?");
      EXPECT_TRUE(seeds.text.starts_with(
          "1 Eintrag/Einträge enthalten einen TOTP-Seed (2FA-Code-Generator).\n\nWenn du"));
      EXPECT_TRUE(seeds.text.ends_with("nach Import manuell im neuen Manager neu einrichten."));
      EXPECT_EQ(seeds.cancelLabel, "Ohne 2FA-Seeds exportieren");
      EXPECT_EQ(seeds.confirmLabel, "2FA-Seeds mitexportieren");
      EXPECT_TRUE(seeds.destructive);
      EXPECT_FALSE(seeds.dismissible);
    }
    // When the warning is not confirmed, the export ends silently: no save dialog, no bar.
    if (c.written == nullptr) {
      EXPECT_TRUE(saveDialog_.asked.empty());
      expectNoBar();
      continue;
    }
    ASSERT_EQ(saveDialog_.asked.size(), 1u);
    EXPECT_EQ(saveDialog_.asked[0].title, "CSV exportieren");
    EXPECT_EQ(saveDialog_.asked[0].suggestedName, "brimlode_export.csv");
    // A finished CSV export shows its bar in the error kind and for eight seconds instead of the
    // default four, with a second line that asks for the file to be deleted.
    expectBar(
        "CSV exportiert: " + target(c.written).string() + "\nDatei nach Import sicher löschen!",
        SnackType::error, std::chrono::seconds(8));
    const std::string text = testing::readFileText(target(c.written));
    // The file must be exactly what the builder gives for the same entries, with nothing added by
    // the writing.
    EXPECT_EQ(text, buildCsvExport(service().vaultData()->entries, c.seedsIncluded));
    const std::vector<VaultEntry> back = importCsv(text, CsvSource::bitwarden, 0);
    ASSERT_EQ(back.size(), service().vaultData()->entries.size());
    // This entry has no user name, so its e-mail was written to the login column and returns as
    // the user name.
    EXPECT_EQ(back[0].username, "anna@example.de");
    EXPECT_EQ(back[0].password, "=Formel");
    // The first case has a single entry. From the second on, the entry with the seed follows it.
    if (back.size() > 1) {
      EXPECT_EQ(back[1].otp.has_value(), c.seedsIncluded);
    }
  }
}

TEST_F(ExportActionsTest, CsvOfNoEntriesOrALockedVaultOpensNoDialog) {
  createFirstVault();
  // The vault is open but has no entries yet. The same message must come again below, when there
  // is an entry but the vault is locked.
  run(Export::csv);
  expectBar("Kein Tresor oder keine Einträge zum Exportieren.", SnackType::error);
  addEntry({.title = "Mail", .password = "pw"});
  service().lock();
  screen_.snackSurface.shown.clear();
  run(Export::csv);
  expectBar("Kein Tresor oder keine Einträge zum Exportieren.", SnackType::error);
  EXPECT_TRUE(screen_.dialogs.questions.empty());
  EXPECT_TRUE(saveDialog_.asked.empty());
}

TEST_F(ExportActionsTest, CsvIsNotWrittenWhenTheVaultLocksWhileADialogIsOpen) {
  createFirstVault();
  addTwoEntries();
  // Locked during the warning: nothing more is asked.
  screen_.dialogs.answers = {true, true};
  screen_.dialogs.whileOpen = [this] { service().lock(); };
  saveDialog_.answers = {target("a.csv")};
  run(Export::csv);
  expectBar("Kein Tresor oder keine Einträge zum Exportieren.", SnackType::error);
  EXPECT_EQ(screen_.dialogs.questions.size(), 1u);
  EXPECT_TRUE(saveDialog_.asked.empty());

  // Locked during the save dialog: the path is chosen, yet nothing is written.
  runUntilComplete(
      service().unlockWithPassword(platform::SecretBytes::fromText(testing::kFirstPassword)));
  // The hook would otherwise lock the vault again during the warning, and the save dialog would
  // never be reached.
  screen_.dialogs.whileOpen = nullptr;
  screen_.dialogs.answers = {true, true};
  screen_.snackSurface.shown.clear();
  // The action must look at the vault again after the path was chosen and not go on with entries
  // it read earlier.
  saveDialog_.whileOpen = [this] { service().lock(); };
  run(Export::csv);
  EXPECT_EQ(saveDialog_.asked.size(), 1u);
  expectBar("Kein Tresor oder keine Einträge zum Exportieren.", SnackType::error);
  EXPECT_EQ(folderNames(), std::vector<std::string>{});
}

TEST_F(ExportActionsTest, TheSeedsQuestionIsNotAskedOnceThePageHasGone) {
  createFirstVault();
  addTwoEntries();
  screen_.dialogs.answers = {true, true};
  // The page goes while the warning is open. Although the warning is answered with yes, the export
  // ends there, without a second question, a save dialog or a file.
  screen_.dialogs.whileOpen = [this] { screen_.dispose(); };
  saveDialog_.answers = {target("a.csv")};
  run(Export::csv);
  EXPECT_EQ(screen_.dialogs.questions.size(), 1u);
  EXPECT_TRUE(saveDialog_.asked.empty());
  EXPECT_EQ(folderNames(), std::vector<std::string>{});
}

TEST_F(ExportActionsTest, ExportFilesArePrivateUnderAnOpenUmask) {
  createFirstVault();
  addTwoEntries();
  addPersonalVault("Zweiter");
  // Under this mask a file created with the usual 0666 would get 0644 and be readable by others,
  // so 0600 must come from the export itself. The mask belongs to the whole process, so the old
  // value is kept to be put back.
  const mode_t previous = ::umask(022);
  for (auto [kind, name] :
       {std::pair{Export::backup, "b.vault"}, std::pair{Export::allVaults, "a.json"},
        std::pair{Export::csv, "c.csv"}}) {
    // The CSV export asks both questions here, because one of the two entries has a seed.
    screen_.dialogs.answers = {true, true};
    saveDialog_.answers = {target(name)};
    run(kind);
    struct stat info {};
    ASSERT_EQ(::stat(target(name).c_str(), &info), 0) << name;
    // The mask removes the bits for the file type and keeps all permission bits, the special ones
    // included.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
  }
  ::umask(previous);
}

TEST_F(ExportActionsTest, AFailedWriteLeavesThePreviousFileAndNothingElse) {
  createFirstVault();
  addTwoEntries();
  addPersonalVault("Zweiter");
  const std::string previous = "die vorige Datei, die bleiben muss";
  for (auto [kind, name, failure] :
       {std::tuple{Export::backup, "b.vault", "Export fehlgeschlagen."},
        std::tuple{Export::allVaults, "a.json", "Batch-Export fehlgeschlagen."},
        std::tuple{Export::csv, "c.csv", "CSV-Export fehlgeschlagen."}}) {
    SCOPED_TRACE(name);
    // The target already exists, as when a user overwrites an earlier export. Its old text must
    // still be there after the failure.
    testing::writeFileText(target(name), previous);
    screen_.dialogs.answers = {true, true};
    saveDialog_.answers = {target(name)};
    {
      // The block ends the failing disk before the checks read the folder and the next round
      // writes its own previous file.
      testing::FailingFileSystem disk(testing::FailingFileSystem::Call::write, 1, ENOSPC);
      run(kind);
      // The one write of the file stored its first half, over 100 bytes, then the disk was full.
      EXPECT_EQ(disk.count(testing::FailingFileSystem::Call::write), 1);
    }
    expectBar(failure, SnackType::error);
    EXPECT_EQ(testing::readFileText(target(name)), previous);
    // A partly written file left under another name would show up in this list.
    EXPECT_EQ(folderNames(), std::vector<std::string>{name});
    // The next round expects its own name alone in the folder.
    fs::remove(target(name));
  }
}

}  // namespace
}  // namespace brimlode::data_tools
