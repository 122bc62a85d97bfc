/*
 * Drives an import from the chosen source and file to entries in the open vault. runImport reads
 * the file and hands its bytes to the CSV, KDBX or vault flow; each turns them into entries, the
 * latter two after asking for a password, and passes the result to finishImport. The busy mark set
 * by runImport is taken back by fail, stopQuietly or succeed. The coroutines keep their own copy
 * of the screen context and ask it after a wait, before they touch a member again.
 */
#include "data_tools/import_screen.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/records/exceptions.h"
#include "core/records/vault_entry.h"
#include "data_tools/csv_import.h"
#include "data_tools/import_file.h"
#include "data_tools/import_formats.h"
#include "data_tools/imported_entries.h"
#include "data_tools/vault_file_import.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::data_tools {

using core::SnackType;
using core::VaultEntry;
using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kOpenDialogTitle[] = "Datei zum Importieren wählen";
constexpr char kDialogFailed[] = "Dateizugriff fehlgeschlagen.";
constexpr char kImportFailed[] = "Import fehlgeschlagen — bitte Datei prüfen.";
// Appended to the CSV reader's own message, hence the blank line in front; kCsvParseFailed stands
// alone.
constexpr char kCsvTips[] =
    "\n\nTipps: Prüfe ob die CSV mit Komma (,) oder Semikolon (;) getrennt ist und ob das "
    "gewählte Quellformat zur Datei passt.";
constexpr char kCsvParseFailed[] =
    "CSV-Parse fehlgeschlagen.\n\nStelle sicher, dass die Datei eine gültige CSV ist.";
constexpr char kNoCsvEntries[] =
    "Keine gültigen Einträge in der CSV gefunden. Möglicherweise stimmt das gewählte "
    "Quellformat nicht mit der Datei überein.";
constexpr char kKdbxFailed[] = "KDBX-Import fehlgeschlagen — bitte Datei und Passwort prüfen.";
constexpr char kNoKdbxEntries[] = "Keine gültigen Einträge in der KDBX-Datei gefunden.";
constexpr char kVaultImportFailed[] = "Vault-Import fehlgeschlagen.";

// Whole seconds convert implicitly to the milliseconds finishImport takes: 3 s become 3000 ms.
constexpr std::chrono::seconds kCsvBarDuration{3};
constexpr std::chrono::seconds kKdbxBarDuration{3};
constexpr std::chrono::seconds kVaultBarDuration{4};

}  // namespace

ImportScreen::ImportScreen(shell::ScreenContext context, core::VaultService& vault,
                           platform::OpenFileDialog& files, ImportPasswordDialogs& passwords)
    : context_(std::move(context)),
      vault_(vault),
      files_(files),
      passwords_(passwords),
      kdbxCancel_(std::make_shared<std::atomic<bool>>(false)) {}

ImportScreen::~ImportScreen() { dispose(); }

// The flag is shared with openKdbxFile, so it can still be read there after this object is gone.
// It is not set back, and the second call that comes from the destructor changes nothing.
void ImportScreen::dispose() { kdbxCancel_->store(true); }

// The file is dropped along with the old source because the dialog offered it by that source's
// extensions.
void ImportScreen::selectFormat(core::ImportFormat format) {
  state_.update([&] {
    data_.format = format;
    data_.filePath.reset();
    data_.fileName.reset();
    data_.errorMessage.reset();
    data_.importedCount = 0;
  });
}

// Source, banner and count stay as they are.
void ImportScreen::clearFile() {
  state_.update([this] {
    data_.filePath.reset();
    data_.fileName.reset();
  });
}

Task<void> ImportScreen::pickImportFile() {
  // The screen, and this controller with it, may be gone after any wait.
  const shell::ScreenContext context = context_;
  std::optional<std::filesystem::path> chosen;
  // The handler only notes the failure; the state may be written only after the shown() check
  // below.
  bool failed = false;
  try {
    Task<std::optional<std::filesystem::path>> choosing =
        files_.chooseOpenPath({kOpenDialogTitle, importFileExtensions(data_.format)});
    chosen = co_await choosing;
  } catch (...) {
    failed = true;
  }
  if (!context.shown()) co_return;
  // A cancelled dialog leaves `chosen` empty and matches neither branch, so a file picked earlier
  // stays chosen.
  if (failed) {
    state_.update([this] { data_.errorMessage = kDialogFailed; });
  } else if (chosen) {
    state_.update([&] {
      // The name has to be taken before the path is moved away.
      data_.fileName = chosen->filename().string();
      data_.filePath = std::move(*chosen);
      data_.errorMessage.reset();
    });
  }
}

Task<void> ImportScreen::runImport() {
  // busy is set below before the first wait, so a second tap meanwhile ends here instead of
  // starting a parallel import.
  if (!data_.filePath || !data_.format || data_.busy) co_return;
  const shell::ScreenContext context = context_;
  // Copied, because selectFormat and clearFile can change data_ while the coroutine waits.
  const core::ImportFormat format = *data_.format;
  const std::filesystem::path path = *data_.filePath;
  state_.update([this] {
    data_.busy = true;
    data_.errorMessage.reset();
  });
  std::optional<std::string> failure;
  try {
    // The one read of the file: the size check's and the import's bytes.
    Task<ImportFile> reading = checkImportFileSize(path);
    ImportFile file = co_await reading;
    if (!context.shown()) co_return;
    // A file refused by the check ends here, before any password is asked for.
    if (file.error) {
      fail(*file.error);
      co_return;
    }
    // vaultFile and kdbx have to be branched off first: csvSourceOf gives none for just those two,
    // and its result is dereferenced in the last branch.
    Task<void> flow = format == core::ImportFormat::vaultFile
                          ? importVaultFile(std::move(file.bytes))
                      : format == core::ImportFormat::kdbx
                          ? importKdbxFile(std::move(file.bytes))
                          : importCsvFile(std::move(file.bytes), *csvSourceOf(format));
    // What a flow does not catch itself, such as an exception from a password dialog, ends in the
    // handlers below. Without them busy would stay set and block every later import.
    co_await flow;
  } catch (const core::VaultServiceException& error) {
    failure = "Import abgebrochen: " + error.message();
  } catch (const core::LocalStorageException& error) {
    failure = "Import abgebrochen: " + error.message();
  } catch (...) {
    failure = kImportFailed;
  }
  // The screen may have gone while the flow ran, and fail writes members.
  if (failure && context.shown()) fail(*failure);
}

Task<void> ImportScreen::importCsvFile(SecretBytes bytes, CsvSource source) {
  const shell::ScreenContext context = context_;
  std::vector<VaultEntry> entries;
  // Carried out of the handlers in a variable, since co_await is not allowed inside a catch block
  // and finishImport has to be awaited.
  std::optional<std::string> failure;
  try {
    Task<std::vector<VaultEntry>> importing = importCsvFileInWorker(std::move(bytes), source);
    entries = co_await importing;
  } catch (const core::CsvImportException& error) {
    // A reason given by the CSV reader is shown with the tips; any other exception gets the
    // general text.
    failure = error.message() + kCsvTips;
  } catch (...) {
    failure = kCsvParseFailed;
  }
  if (!context.shown()) co_return;
  Task<void> finishing = finishImport(std::move(entries), std::move(failure), kNoCsvEntries,
                                      " Einträge erfolgreich importiert", kCsvBarDuration);
  co_await finishing;
}

Task<void> ImportScreen::importKdbxFile(SecretBytes bytes) {
  const shell::ScreenContext context = context_;
  Task<std::optional<SecretBytes>> asking = passwords_.askKdbxPassword();
  std::optional<SecretBytes> password = co_await asking;
  if (!context.shown()) co_return;
  // An empty password is passed on: such databases exist.
  if (!password) {
    // Cancelling is no error: only busy ends, and the file stays chosen for another try.
    stopQuietly();
    co_return;
  }
  std::vector<VaultEntry> entries;
  std::optional<std::string> failure;
  try {
    // Handing over the shared flag is what lets dispose reach this open while it runs.
    Task<std::vector<VaultEntry>> opening =
        openKdbxFile(std::move(bytes), std::move(*password), kdbxCancel_);
    entries = co_await opening;
  } catch (const core::KdbxImportException& error) {
    failure = error.message();
  } catch (...) {
    failure = kKdbxFailed;
  }
  if (!context.shown()) co_return;
  Task<void> finishing = finishImport(std::move(entries), std::move(failure), kNoKdbxEntries,
                                      " Einträge aus KDBX importiert", kKdbxBarDuration);
  co_await finishing;
}

Task<void> ImportScreen::importVaultFile(SecretBytes bytes) {
  const shell::ScreenContext context = context_;
  std::optional<core::VaultFile> file;
  std::optional<std::string> failure;
  try {
    // The file is read before the password is asked for, so one that is refused here never brings
    // up the dialog. Exceptions of other types pass to runImport.
    file = readVaultFileForImport(bytes);
  } catch (const VaultFileImportError& error) {
    failure = error.message();
  }
  // Only the parsed file is needed from here on, so the raw bytes are wiped before the dialog,
  // which may stay open for long.
  bytes.wipe();
  if (failure) {
    fail(*failure);
    co_return;
  }
  Task<std::optional<SecretBytes>> asking = passwords_.askImportPassword();
  std::optional<SecretBytes> password = co_await asking;
  if (!context.shown()) co_return;
  // Unlike in the KDBX flow, an empty password counts as cancelled.
  if (!password || password->empty()) {
    stopQuietly();
    co_return;
  }
  std::vector<VaultEntry> entries;
  try {
    // Derives and wipes the keys itself, also when the screen goes meanwhile.
    Task<std::vector<VaultEntry>> opening =
        openVaultFileForImport(std::move(*file), std::move(*password));
    entries = co_await opening;
  } catch (const VaultFileImportError& error) {
    failure = error.message();
  } catch (...) {
    failure = kVaultImportFailed;
  }
  if (!context.shown()) co_return;
  // The importer refuses a file without entries itself.
  Task<void> finishing = finishImport(std::move(entries), std::move(failure), kVaultImportFailed,
                                      " Einträge aus Tresor importiert", kVaultBarDuration);
  co_await finishing;
}

Task<void> ImportScreen::finishImport(std::vector<VaultEntry> entries,
                                      std::optional<std::string> failure, const char* noEntries,
                                      const char* barText, std::chrono::milliseconds duration) {
  const shell::ScreenContext context = context_;
  // A failure already reported keeps its text; noEntries is for a reader that finished without
  // finding anything.
  if (!failure && entries.empty()) failure = noEntries;
  if (failure) {
    fail(*failure);
    co_return;
  }
  // A refusal of the vault service passes to runImport.
  Task<int64_t> adding = addImportedEntries(vault_, std::move(entries));
  const int64_t added = co_await adding;
  if (!context.shown()) co_return;
  // barText begins with a blank: 12 entries from a CSV file give "12 Einträge erfolgreich
  // importiert".
  succeed(added, std::to_string(added) + barText, duration);
}

void ImportScreen::fail(std::string message) {
  state_.update([&] {
    data_.errorMessage = std::move(message);
    data_.busy = false;
  });
}

void ImportScreen::stopQuietly() {
  state_.update([this] { data_.busy = false; });
}

void ImportScreen::succeed(int64_t count, std::string barText, std::chrono::milliseconds duration) {
  // The banner needs no reset, as runImport cleared it at the start.
  state_.update([&] {
    data_.importedCount = count;
    data_.busy = false;
  });
  shell::showSnack(context_, std::move(barText), SnackType::success, std::nullopt, duration);
}

}  // namespace brimlode::data_tools
