#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/records/enumerations.h"
#include "core/records/vault_entry.h"
#include "core/service/vault_service.h"
#include "data_tools/csv_import.h"
#include "data_tools/import_password_dialogs.h"
#include "data_tools/kdbx_import.h"
#include "platform/async/task.h"
#include "platform/file_dialogs.h"
#include "platform/secret_bytes.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::data_tools {

// What the import screen shows.
struct ImportScreenState {
  std::optional<core::ImportFormat> format;
  std::optional<std::filesystem::path> filePath;
  std::optional<std::string> fileName;
  bool busy = false;
  // Entries added by the last successful import; 0 shows none.
  int64_t importedCount = 0;
  std::optional<std::string> errorMessage;
};

// The import screen ("/import"): the source, the file and one import at a time into the open
// vault. Every import appends; nothing is merged. A flow that finds the screen gone after a wait
// stops without touching the state or showing a bar; closing the screen also stops a running
// KDBX key transformation.
class ImportScreen {
 public:
  ImportScreen(shell::ScreenContext context, core::VaultService& vault,
               platform::OpenFileDialog& files, ImportPasswordDialogs& passwords);
  ~ImportScreen();
  ImportScreen(const ImportScreen&) = delete;
  ImportScreen& operator=(const ImportScreen&) = delete;

  shell::ScreenState& state() { return state_; }
  const ImportScreenState& data() const { return data_; }

  // A source row was tapped: it is chosen, and file, error and count start over.
  void selectFormat(core::ImportFormat format);
  // The file name's close button.
  void clearFile();
  // "Datei wählen" / "Andere Datei".
  platform::Task<void> pickImportFile();
  // "Importieren": nothing unless a source and a file are chosen.
  platform::Task<void> runImport();
  // The screen closes: a running KDBX open is told to stop.
  void dispose();

 private:
  platform::Task<void> importCsvFile(platform::SecretBytes bytes, CsvSource source);
  platform::Task<void> importKdbxFile(platform::SecretBytes bytes);
  platform::Task<void> importVaultFile(platform::SecretBytes bytes);
  // The end of a flow once its file is read: the failure (or, without entries, `noEntries`) as
  // the banner, else the append and its green bar, n + `barText`.
  platform::Task<void> finishImport(std::vector<core::VaultEntry> entries,
                                    std::optional<std::string> failure, const char* noEntries,
                                    const char* barText, std::chrono::milliseconds duration);
  // Ends the import with the error banner's text, or quietly.
  void fail(std::string message);
  void stopQuietly();
  // Ends the import with the count and its green bar.
  void succeed(int64_t count, std::string barText, std::chrono::milliseconds duration);

  shell::ScreenContext context_;
  core::VaultService& vault_;
  platform::OpenFileDialog& files_;
  ImportPasswordDialogs& passwords_;
  KdbxCancelFlag kdbxCancel_;
  shell::ScreenState state_;
  ImportScreenState data_;
};

}  // namespace brimlode::data_tools
