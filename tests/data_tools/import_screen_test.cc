/*
 * Drives the import screen from choosing a source and file to the saved vault, with a real vault
 * service and scripted file and password dialogs. A test fills the answers first, then runs
 * pickImportFile or runImport to its end and compares the screen state, the vault file on disk and
 * the snack bars. Failures must keep the chosen source and file and leave the vault file
 * unchanged. The last test checks the table of formats without a screen.
 */
#include "data_tools/import_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data_tools/import_file.h"
#include "data_tools/import_formats.h"
#include "platform/async/main_context.h"
#include "tests/core/support/vault_management_fixture.h"
#include "tests/data_tools/kdbx_fixture.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/file_text.h"

namespace brimlode::data_tools {
namespace {

namespace fs = std::filesystem;
using core::ImportFormat;
using core::SnackType;
using testing::runUntilComplete;

constexpr char kNoCsvEntries[] =
    "Keine gültigen Einträge in der CSV gefunden. Möglicherweise stimmt das gewählte "
    "Quellformat nicht mit der Datei überein.";
// Follows the errors about size and missing rows, but not the parse error, which has its own hint,
// nor the text for a file without usable entries.
constexpr char kCsvTips[] =
    "\n\nTipps: Prüfe ob die CSV mit Komma (,) oder Semikolon (;) getrennt ist und ob das "
    "gewählte Quellformat zur Datei passt.";

// The two password dialogs, answered in turn from a script; cancelled once it is used up.
struct ScriptedPasswords final : ImportPasswordDialogs {
  // Notes which dialog was asked for, so a test can check that each format opens its own one.
  platform::Task<std::optional<platform::SecretBytes>> askKdbxPassword() override {
    asked.push_back("KeePass Passwort");
    return answer();
  }
  platform::Task<std::optional<platform::SecretBytes>> askImportPassword() override {
    asked.push_back("Tresor entsperren");
    return answer();
  }
  // Runs `whileOpen` before it takes an answer, so a test can change things while the dialog
  // counts as open. A queued nullopt is a cancel, just like an empty queue, while a queued empty
  // text is a confirmed dialog with nothing typed in. The text is copied into SecretBytes before
  // pop_front destroys it.
  platform::Task<std::optional<platform::SecretBytes>> answer() {
    if (whileOpen) whileOpen();
    std::optional<platform::SecretBytes> next;
    if (!answers.empty()) {
      if (answers.front()) next = platform::SecretBytes::fromText(*answers.front());
      answers.pop_front();
    }
    co_return next;
  }
  std::vector<std::string> asked;
  std::deque<std::optional<std::string>> answers;
  std::function<void()> whileOpen;
};

class ImportScreenTest : public testing::VaultManagementTest {
 protected:
  // The screen is built here and not as a plain member, because the vault is created first.
  void SetUp() override {
    createFirstVault();
    screen_.emplace(page_.context(), service(), files_, passwords_);
  }

  fs::path writeFile(const std::string& name, const std::string& bytes) {
    const fs::path path = home_.home() / name;
    testing::writeFileText(path, bytes);
    return path;
  }
  // Chooses the source and the file through the dialog.
  void choose(ImportFormat format, const fs::path& path) {
    // The source has to come first: selecting another one clears the chosen file, and the source
    // also decides which extensions the dialog offers.
    screen_->selectFormat(format);
    files_.answers = {path};
    runUntilComplete(screen_->pickImportFile());
  }
  const ImportScreenState& state() const { return screen_->data(); }
  // Reads the file on disk, so a comparison also notices a save that the data in memory would not
  // show.
  std::string vaultFileBytes() { return testing::readFileText(*service().activeVaultPath()); }
  size_t entryCount() { return service().vaultData()->entries.size(); }
  std::vector<std::string> bars() const { return page_.snackSurface.shown; }

  // The source and file stay, the import is over and nothing was added, saved or announced.
  void expectRefused(const std::string& error, const fs::path& path, ImportFormat format,
                     const std::string& fileBefore) {
    EXPECT_EQ(state().errorMessage, std::optional<std::string>(error));
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(state().format, format);
    EXPECT_EQ(state().filePath, path);
    EXPECT_EQ(state().importedCount, 0);
    EXPECT_EQ(vaultFileBytes(), fileBefore);
    EXPECT_TRUE(bars().empty());
  }

  testing::RecordingScreenContext page_;
  testing::ScriptedFileDialogs files_;
  ScriptedPasswords passwords_;
  // Declared after the fakes that it works with, so it is destroyed before them.
  std::optional<ImportScreen> screen_;
};

TEST_F(ImportScreenTest, EveryFailureShowsItsTextAndKeepsSourceAndFile) {
  // Both files are created empty and then extended with zeros, one byte apart, to stand on either
  // side of the size limit.
  const fs::path big = home_.home() / "gross.csv";
  { std::ofstream(big) << ""; }
  fs::resize_file(big, kMaxImportFileBytes + 1);
  const fs::path exact = home_.home() / "genau.csv";
  { std::ofstream(exact) << ""; }
  fs::resize_file(exact, kMaxImportFileBytes);

  struct Case {
    const char* what;
    ImportFormat format;
    fs::path path;
    // Queued for sources that ask for no password as well; there it stays unused, and the next
    // case overwrites it.
    std::optional<std::string> password;
    std::string error;
  };
  // The cases move from the size check through reading and parsing to decryption and the search
  // for entries, so each file gets past the steps before the one that refuses it. For example, the
  // file with only notes is valid CSV but holds no login, and both backups are exports of the
  // still empty vault: the wrong password stops the first at decryption, the right one lets the
  // second reach the check for entries.
  const std::vector<Case> cases = {
      {"one byte over the limit",
       ImportFormat::bitwarden,
       big,
       {},
       "Datei zu groß (50.0 MB). Maximal 50 MB erlaubt."},
      // Passes the size check, and the CSV importer's own limit refuses it.
      {"exactly the limit",
       ImportFormat::keepass,
       exact,
       {},
       "CSV-Datei zu groß (max. 5 MB)." + std::string(kCsvTips)},
      {"no such file",
       ImportFormat::bitwarden,
       home_.home() / "fehlt.csv",
       {},
       "Datei konnte nicht geprüft werden."},
      {"a folder", ImportFormat::bitwarden, home_.home(), {}, "Datei konnte nicht geprüft werden."},
      {"only a header row",
       ImportFormat::bitwarden,
       writeFile("kopf.csv", "folder,name,login_username,login_password\n"),
       {},
       "CSV-Datei enthält keine Daten (mindestens Kopfzeile + 1 Eintrag erforderlich)." +
           std::string(kCsvTips)},
      {"a quote left open",
       ImportFormat::bitwarden,
       writeFile("offen.csv", "name,login_username,login_password\n\"a,b,c\n"),
       {},
       "CSV-Parse fehlgeschlagen.\n\nStelle sicher, dass die Datei eine gültige CSV ist."},
      {"only notes",
       ImportFormat::bitwarden,
       writeFile("notizen.csv",
                 "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                 "login_password,login_totp\n,,note,Notiz,nur Text,,0,,,,\n"),
       {},
       kNoCsvEntries},
      {"an empty KDBX file", ImportFormat::kdbx, writeFile("leer.kdbx", ""), "geheim",
       "KDBX-Datei ist leer."},
      {"a wrong KDBX password", ImportFormat::kdbx,
       writeFile("db.kdbx",
                 std::string(kdbx::fixture("pykeepass").begin(), kdbx::fixture("pykeepass").end())),
       "falsch", "Falsches Master-Passwort. Bitte erneut versuchen."},
      {"a KDBX file without entries", ImportFormat::kdbx,
       writeFile("neu.kdbx", std::string(kdbx::fixture("keepassxc-create").begin(),
                                         kdbx::fixture("keepassxc-create").end())),
       "geheim", "Keine gültigen Einträge in der KDBX-Datei gefunden."},
      {"no vault file",
       ImportFormat::vaultFile,
       writeFile("kein.vault", "kein JSON"),
       {},
       "Die Datei enthält kein gültiges Tresor-Format (JSON-Fehler: " +
           [] {
             // Takes the detail from the same parser, so the expected text follows its wording
             // instead of repeating it here. If the parser accepted the text, the result would be
             // empty and the comparison would fail.
             try {
               core::VaultFile::fromJsonText("kein JSON");
             } catch (const platform::BrimlodeException& error) {
               return error.message();
             }
             return std::string();
           }() +
           "). Bitte eine exportierte .vault-/.brimlode-Datei wählen."},
      {"a backup with a wrong password", ImportFormat::vaultFile,
       writeFile("sicherung.vault", service().exportVaultFileJson()), "falsch",
       "Tresor-Datei konnte nicht entschlüsselt werden. Mögliche Ursachen:\n"
       "• Falsches Passwort für die Import-Datei\n• Datei ist beschädigt oder unvollständig"},
      {"a backup without entries", ImportFormat::vaultFile,
       writeFile("leer.vault", service().exportVaultFileJson()), testing::kFirstPassword,
       "Der importierte Tresor enthält keine Einträge."},
  };
  // Taken once before the loop, so a change made by any case also shows in the ones after it.
  const std::string before = vaultFileBytes();
  // All cases share one screen, so each also proves that the error of the case before it does not
  // linger.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    choose(c.format, c.path);
    passwords_.answers = {c.password};
    runUntilComplete(screen_->runImport());
    expectRefused(c.error, c.path, c.format, before);
  }
}

TEST_F(ImportScreenTest, AnImportTheVaultRefusesIsAbortedWithTheServicesText) {
  const fs::path csv = writeFile("keepass.csv", "Title,Username,Password\nMail,anna,pw\n");
  choose(ImportFormat::keepass, csv);
  const std::string before = vaultFileBytes();
  {
    // A full disk: the file is fine, the save is not.
    testing::FailingFileSystem disk(testing::FailingFileSystem::Call::write, 1, ENOSPC);
    // The failing file system lives only in this block, so the later reads and the second import
    // work on a normal disk again.
    runUntilComplete(screen_->runImport());
  }
  ASSERT_TRUE(state().errorMessage.has_value());
  // rfind with position 0 only matches at the start, so this is a prefix check. The next line asks
  // for some reason after the prefix without fixing its wording.
  EXPECT_EQ(state().errorMessage->rfind("Import abgebrochen: ", 0), 0u) << *state().errorMessage;
  EXPECT_GT(state().errorMessage->size(), std::string("Import abgebrochen: ").size());
  // The entry must not stay in memory either, or the open vault would differ from its file after
  // the failed save.
  EXPECT_EQ(entryCount(), 0u);
  EXPECT_EQ(vaultFileBytes(), before);

  // The source and file are still chosen after the first failure, so the import can be run again
  // without another dialog, this time against a locked vault.
  service().lock();
  runUntilComplete(screen_->runImport());
  expectRefused("Import abgebrochen: Tresor ist gesperrt.", csv, ImportFormat::keepass, before);
}

TEST_F(ImportScreenTest, AWindows1252CsvImportsAndTheSameFileTwiceAddsEverythingTwice) {
  // In Windows-1252 the byte FC is ü and E4 is ä; alone like this they are not valid UTF-8, so the
  // file has to be converted. A \x escape takes every hex digit that follows, which works here
  // because the next characters are l, a comma and s.
  const fs::path csv =
      writeFile("keepass.csv", "Title,Username,Password\nM\xFCller,m\xFC,p\xE4ss\nBank,anna,pw\n");
  choose(ImportFormat::keepass, csv);
  runUntilComplete(screen_->runImport());
  EXPECT_EQ(state().importedCount, 2);
  EXPECT_FALSE(state().busy);
  EXPECT_EQ(state().errorMessage, std::nullopt);
  // An assertion and not an expectation, since the lines below index into the entries.
  ASSERT_EQ(entryCount(), 2u);
  EXPECT_EQ(service().vaultData()->entries[0].title, "Müller");
  EXPECT_EQ(service().vaultData()->entries[0].password, "päss");
  const std::optional<shell::SnackBar>& bar = page_.snacks.current();
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->message, "2 Einträge erfolgreich importiert");
  EXPECT_EQ(bar->type, SnackType::success);
  EXPECT_EQ(bar->duration, std::chrono::seconds(3));

  // The file stays chosen after a success, so a second run imports it again. There is no check for
  // duplicates: 2 entries become 4.
  runUntilComplete(screen_->runImport());
  // Opens the file with the password instead of asking the service, which proves that the entries
  // were saved and can be decrypted.
  const core::VaultData saved =
      testing::openVaultFileWith(*service().activeVaultPath(), testing::kFirstPassword);
  ASSERT_EQ(saved.entries.size(), 4u);
  // Entries 0 and 1 come from the first run and 2 and 3 from the second, so 2 is the copy of 0. It
  // has the same title but needs an id of its own.
  EXPECT_EQ(saved.entries[2].title, "Müller");
  EXPECT_NE(saved.entries[2].id, saved.entries[0].id);
}

TEST_F(ImportScreenTest, KdbxAndBackupFilesImportWithTheirPasswordsAndBars) {
  const fs::path kdbxFile = writeFile(
      "db.kdbx", std::string(kdbx::fixture("pykeepass").begin(), kdbx::fixture("pykeepass").end()));
  choose(ImportFormat::kdbx, kdbxFile);
  passwords_.answers = {"geheim"};
  runUntilComplete(screen_->runImport());
  ASSERT_EQ(state().errorMessage, std::nullopt);
  // The number is taken from the first import and not written down, so the checks below do not
  // depend on what the fixture holds.
  const int64_t fromKdbx = state().importedCount;
  EXPECT_GT(fromKdbx, 0);
  EXPECT_EQ(page_.snacks.current()->message,
            std::to_string(fromKdbx) + " Einträge aus KDBX importiert");
  EXPECT_EQ(page_.snacks.current()->duration, std::chrono::seconds(3));

  // A backup of the open vault itself adds its entries a second time.
  const fs::path backup = writeFile("sicherung.vault", service().exportVaultFileJson());
  choose(ImportFormat::vaultFile, backup);
  // An export is opened with the password of the vault it was made from.
  passwords_.answers = {testing::kFirstPassword};
  runUntilComplete(screen_->runImport());
  ASSERT_EQ(state().errorMessage, std::nullopt);
  EXPECT_EQ(state().importedCount, fromKdbx);
  // The vault was empty at first, so the backup holds exactly the KDBX entries. With 3 of them,
  // the vault would have 6 afterwards.
  EXPECT_EQ(entryCount(), static_cast<size_t>(2 * fromKdbx));
  EXPECT_EQ(page_.snacks.current()->message,
            std::to_string(fromKdbx) + " Einträge aus Tresor importiert");
  EXPECT_EQ(page_.snacks.current()->type, SnackType::success);
  EXPECT_EQ(page_.snacks.current()->duration, std::chrono::seconds(4));
  // One question per import, each from the dialog of its format.
  EXPECT_EQ(passwords_.asked, (std::vector<std::string>{"KeePass Passwort", "Tresor entsperren"}));
}

TEST_F(ImportScreenTest, CancelledPasswordsAndAnEmptyBackupPasswordEndQuietly) {
  const fs::path kdbxFile = writeFile(
      "db.kdbx", std::string(kdbx::fixture("pykeepass").begin(), kdbx::fixture("pykeepass").end()));
  const fs::path backup = writeFile("sicherung.vault", service().exportVaultFileJson());
  const std::string before = vaultFileBytes();
  struct Case {
    ImportFormat format;
    fs::path path;
    // nullopt is a cancelled dialog, the empty text one that was confirmed without a password.
    std::optional<std::string> password;
  };
  for (const Case& c : std::vector<Case>{{ImportFormat::kdbx, kdbxFile, std::nullopt},
                                         {ImportFormat::vaultFile, backup, std::nullopt},
                                         {ImportFormat::vaultFile, backup, ""}}) {
    // Choosing again puts every round at the same start, with a file, no error and no import
    // running.
    choose(c.format, c.path);
    passwords_.answers = {c.password};
    runUntilComplete(screen_->runImport());
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(state().errorMessage, std::nullopt);
    // The file stays chosen, so the user can start the import again without looking for it.
    EXPECT_EQ(state().filePath, c.path);
  }
  EXPECT_EQ(vaultFileBytes(), before);
  EXPECT_TRUE(bars().empty());
}

TEST_F(ImportScreenTest, TheFileDialogOffersTheSourcesExtensionsAndItsFailuresShow) {
  // No answers are queued, so these three dialogs end as cancelled, yet the fake still records
  // what they offered. The first runs without a chosen source and shows that the screen starts
  // with a CSV one.
  runUntilComplete(screen_->pickImportFile());
  screen_->selectFormat(ImportFormat::kdbx);
  runUntilComplete(screen_->pickImportFile());
  screen_->selectFormat(ImportFormat::vaultFile);
  runUntilComplete(screen_->pickImportFile());
  ASSERT_EQ(files_.opened.size(), 3u);
  EXPECT_EQ(files_.opened[0].extensions, std::vector<std::string>{"csv"});
  EXPECT_EQ(files_.opened[1].extensions, std::vector<std::string>{"kdbx"});
  EXPECT_EQ(files_.opened[2].extensions, (std::vector<std::string>{"vault", "brimlode"}));
  // Cancelled dialogs changed nothing.
  EXPECT_EQ(state().filePath, std::nullopt);
  EXPECT_EQ(state().fileName, std::nullopt);

  // This path does not exist. Picking only stores it, and its last part becomes the shown name;
  // whether the file can be read matters when the import runs.
  files_.answers = {home_.home() / "ordner" / "sicherung.vault"};
  runUntilComplete(screen_->pickImportFile());
  EXPECT_EQ(state().fileName, "sicherung.vault");
  EXPECT_EQ(state().filePath, home_.home() / "ordner" / "sicherung.vault");

  files_.fails = true;
  runUntilComplete(screen_->pickImportFile());
  EXPECT_EQ(state().errorMessage, "Dateizugriff fehlgeschlagen.");
  EXPECT_EQ(state().fileName, "sicherung.vault");
  files_.fails = false;
  // The only answer was used up above, so this dialog is cancelled. That must keep both the error
  // and the earlier file.
  runUntilComplete(screen_->pickImportFile());
  EXPECT_EQ(state().errorMessage, "Dateizugriff fehlgeschlagen.") << "a cancel changes nothing";
  EXPECT_EQ(state().fileName, "sicherung.vault");
  files_.answers = {home_.home() / "andere.brimlode"};
  runUntilComplete(screen_->pickImportFile());
  EXPECT_EQ(state().errorMessage, std::nullopt) << "a chosen file clears the error";
  EXPECT_EQ(state().fileName, "andere.brimlode");
}

TEST_F(ImportScreenTest, ASourceTapStartsOverWithoutFileErrorOrCount) {
  // A success and then a failure leave a file and an error behind, so the change of source has
  // something to clear.
  choose(ImportFormat::keepass, writeFile("keepass.csv", "Title,Username,Password\nMail,a,p\n"));
  runUntilComplete(screen_->runImport());
  ASSERT_EQ(state().importedCount, 1);
  choose(ImportFormat::keepass, writeFile("kopf.csv", "Title,Username,Password\n"));
  runUntilComplete(screen_->runImport());
  ASSERT_TRUE(state().errorMessage.has_value());

  screen_->selectFormat(ImportFormat::bitwarden);
  EXPECT_EQ(state().format, ImportFormat::bitwarden);
  EXPECT_EQ(state().filePath, std::nullopt);
  EXPECT_EQ(state().fileName, std::nullopt);
  EXPECT_EQ(state().errorMessage, std::nullopt);
  EXPECT_EQ(state().importedCount, 0);

  // Without a file the action does nothing.
  runUntilComplete(screen_->runImport());
  EXPECT_FALSE(state().busy);
  EXPECT_EQ(state().errorMessage, std::nullopt);
}

TEST_F(ImportScreenTest, AScreenClosedDuringAWaitIsLeftAlone) {
  const fs::path kdbxFile = writeFile(
      "db.kdbx", std::string(kdbx::fixture("pykeepass").begin(), kdbx::fixture("pykeepass").end()));
  const std::string before = vaultFileBytes();

  // Closed while the KDBX worker runs: the view's dispose sets the cancel flag.
  choose(ImportFormat::kdbx, kdbxFile);
  passwords_.answers = {"geheim"};
  // Posting the disposal delays it until the main loop runs its next callbacks, so the password is
  // handed over first and the import has moved on. Disposing directly would close the screen while
  // the dialog is still open, which is the case of the next test.
  passwords_.whileOpen = [this] {
    platform::postToMainContext([this] {
      page_.dispose();
      screen_->dispose();
    });
  };
  runUntilComplete(screen_->runImport());
  // busy stays true because the import, once it resumes, must not write to the state of a closed
  // screen. An import that reset it here would have touched that state.
  EXPECT_TRUE(state().busy) << "the state is left as it was";
  EXPECT_EQ(state().importedCount, 0);
  EXPECT_EQ(state().errorMessage, std::nullopt);
  EXPECT_EQ(vaultFileBytes(), before);
  EXPECT_EQ(entryCount(), 0u);
  EXPECT_TRUE(bars().empty());
}

TEST_F(ImportScreenTest, AScreenClosedWhileAskingChangesNothing) {
  const fs::path backup = writeFile("sicherung.vault", service().exportVaultFileJson());
  choose(ImportFormat::vaultFile, backup);
  const std::string before = vaultFileBytes();
  // The password is the right one, so nothing but the closed screen can stop this import.
  passwords_.answers = {testing::kFirstPassword};
  // Only the page is disposed here, at once and before the answer is given, without the screen's
  // own dispose. The import has to notice the closed page when the dialog returns.
  passwords_.whileOpen = [this] { page_.dispose(); };
  runUntilComplete(screen_->runImport());
  EXPECT_TRUE(state().busy);
  EXPECT_EQ(vaultFileBytes(), before);

  // A dialog answered after the screen closed changes nothing either.
  files_.answers = {home_.home() / "andere.vault"};
  runUntilComplete(screen_->pickImportFile());
  // The name of the earlier choice shows that the late answer was dropped.
  EXPECT_EQ(state().fileName, "sicherung.vault");
  EXPECT_TRUE(bars().empty());
}

TEST(ImportFormatsTest, TheSixCsvSourcesHaveTheirDialectsAndTheOthersNone) {
  // Formats that are not read as CSV map to nullopt. A new CSV source needs a row here, as the
  // loop tests only what is listed.
  const std::vector<std::pair<ImportFormat, std::optional<CsvSource>>> cases = {
      {ImportFormat::bitwarden, CsvSource::bitwarden},
      {ImportFormat::keepass, CsvSource::keepass},
      {ImportFormat::onePassword, CsvSource::onePassword},
      {ImportFormat::googlePasswords, CsvSource::googlePasswords},
      {ImportFormat::lastPass, CsvSource::lastPass},
      {ImportFormat::protonPass, CsvSource::protonPass},
      {ImportFormat::kdbx, std::nullopt},
      {ImportFormat::vaultFile, std::nullopt},
  };
  for (const auto& [format, source] : cases) EXPECT_EQ(csvSourceOf(format), source);
  EXPECT_EQ(importSourceTexts(ImportFormat::vaultFile).title, "Brimlode (.vault)");
}

}  // namespace
}  // namespace brimlode::data_tools
