/*
 * Runs the exports that write vault data to a file the user picks, as coroutines that wait for
 * dialogs and for the file writer. Each takes the snack bar at its start and reports the outcome
 * there, while a cancelled save dialog ends it silently. The vault may lock or the page may go
 * during any wait, so the CSV export fetches entries and dialogs anew after waiting. The vault and
 * the save dialog are held by reference and must outlive the returned task.
 */
#include "data_tools/export_actions.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/records/exceptions.h"
#include "data_tools/csv_export.h"
#include "data_tools/export_file.h"
#include "data_tools/multi_vault_export.h"
#include "platform/date_time.h"
#include "shell/confirmation_dialogs.h"
#include "shell/snack_bar_host.h"

namespace brimlode::data_tools {

namespace fs = std::filesystem;
using core::SnackType;
using platform::Task;

namespace {

// Longer than an ordinary bar needs, as this message also asks the user to delete the file.
constexpr std::chrono::milliseconds kCsvWrittenDuration{8000};

const char kNothingToExport[] = "Kein Tresor oder keine Einträge zum Exportieren.";

// The bar taken when the export started; nothing when the page was already gone then.
void report(shell::SnackBarHost* bar, std::string message, SnackType type,
            std::chrono::milliseconds duration = shell::kDefaultSnackDuration) {
  if (bar != nullptr) bar->show(std::move(message), type, std::nullopt, duration);
}

// The active vault's entries, read now; none unless it is unlocked and has entries.
const std::vector<core::VaultEntry>* entriesToExport(const core::VaultService& vault) {
  // The data is tested before it is dereferenced. The returned pointer leads into the vault's own
  // data, so it must not be used across a co_await; call this again instead.
  if (!vault.isUnlocked() || !vault.vaultData() || vault.vaultData()->entries.empty()) {
    return nullptr;
  }
  return &vault.vaultData()->entries;
}

// The first ten characters of an ISO 8601 time are its date, YYYY-MM-DD, which contains no
// character that a file name forbids.
std::string todayLocalDate() { return platform::DateTime::now().toIso8601().substr(0, 10); }

shell::ConfirmationDialog plainTextWarning() {
  return {
      .title = "Sicherheitswarnung",
      .text =
          "Der CSV-Export enthält alle Passwörter, TOTP-Codes und Notizen im KLARTEXT. Jeder, "
          "der Zugriff auf die Datei hat, kann deine Zugangsdaten lesen.\n\nNur für Migration "
          "zu einem anderen Passwort-Manager verwenden. Lösche die Datei unwiderruflich nach "
          "dem Import (z.B. shred, BleachBit oder sichere Papierkorbentleerung).",
      .cancelLabel = "Abbrechen",
      .confirmLabel = "Trotzdem exportieren",
      .destructive = true,
      .dismissible = false,
  };
}

// Both buttons go on with the export: the cancel button only leaves the seeds out. Stopping here
// is possible only in the save dialog that follows.
shell::ConfirmationDialog totpSeedsQuestion(int64_t entriesWithTotp) {
  return {
      .title = "2FA-Seeds exportieren?",
      .text = std::to_string(entriesWithTotp) +
              " Eintrag/Einträge enthalten einen TOTP-Seed (2FA-Code-Generator).\n\nWenn du den "
              "Seed mit exportierst, kann jeder mit Zugriff auf die CSV-Datei deinen "
              "2-Faktor-Code generieren. Damit ist die Zwei-Faktor-Authentifizierung "
              "wirkungslos.\n\nEmpfehlung: 2FA-Seeds NICHT exportieren und nach Import manuell im "
              "neuen Manager neu einrichten.",
      .cancelLabel = "Ohne 2FA-Seeds exportieren",
      .confirmLabel = "2FA-Seeds mitexportieren",
      .destructive = true,
      .dismissible = false,
  };
}

}  // namespace

Task<void> exportVaultBackup(shell::ScreenContext context, core::VaultService& vault,
                             platform::SaveFileDialog& saveDialog) {
  // Kept across every co_await below, so the bar itself has to outlive the export. It may be null,
  // which `report` accepts.
  shell::SnackBarHost* bar = context.snackHost();
  std::string text;
  try {
    // Taken before the save dialog opens, so a vault that locks while the user chooses a path does
    // not affect the backup. Having no vault gets its own message, apart from a failed write.
    text = vault.exportVaultFileJson();
  } catch (const core::VaultServiceException&) {
    report(bar, "Kein Tresor zum Exportieren vorhanden", SnackType::error);
    co_return;
  }
  bool failed = false;
  try {
    Task<std::optional<fs::path>> choosing =
        saveDialog.chooseSavePath({"Tresor exportieren", "brimlode_backup.vault"});
    std::optional<fs::path> path = co_await choosing;
    // No path means the user cancelled; that is no failure and shows no message.
    if (!path) co_return;
    Task<void> writing = writeExportFile(*path, std::move(text));
    co_await writing;
    report(bar, "Tresor exportiert nach: " + path->string(), SnackType::success);
  } catch (...) {
    failed = true;
  }
  if (failed) report(bar, "Export fehlgeschlagen.", SnackType::error);
}

Task<void> exportAllVaults(shell::ScreenContext context, core::VaultService& vault,
                           platform::SaveFileDialog& saveDialog) {
  shell::SnackBarHost* bar = context.snackHost();
  bool failed = false;
  try {
    Task<std::string> building = buildMultiVaultExport();
    std::string text = co_await building;
    Task<std::optional<fs::path>> choosing = saveDialog.chooseSavePath(
        {"Alle Tresore exportieren", "brimlode_all_vaults_" + todayLocalDate() + ".json"});
    std::optional<fs::path> chosen = co_await choosing;
    if (!chosen) co_return;
    // Adds the extension only where it is lacking: "all" becomes "all.json", while "all.JSON"
    // stays. The report below names this final path, not the chosen one.
    const fs::path path = withExportExtension(*chosen, ".json");
    Task<void> writing = writeExportFile(path, std::move(text));
    co_await writing;
    report(bar,
           std::to_string(vault.vaults().size()) + " Tresore exportiert nach: " + path.string(),
           SnackType::success);
  } catch (...) {
    failed = true;
  }
  if (failed) report(bar, "Batch-Export fehlgeschlagen.", SnackType::error);
}

Task<void> exportCsvFile(shell::ScreenContext context, core::VaultService& vault,
                         platform::SaveFileDialog& saveDialog) {
  shell::SnackBarHost* bar = context.snackHost();
  // Checked before the first dialog, so that the user is not warned about an export that has
  // nothing to write.
  if (entriesToExport(vault) == nullptr) {
    report(bar, kNothingToExport, SnackType::error);
    co_return;
  }
  shell::ConfirmationDialogs* dialogs = context.dialogs();
  if (dialogs == nullptr) co_return;
  Task<std::optional<bool>> warning = dialogs->confirm(plainTextWarning());
  std::optional<bool> warned = co_await warning;
  // The answer may be absent as well as false; only an explicit true goes on.
  if (warned != true) co_return;

  // The vault may have locked or lost its entries while the warning was open, so the check is
  // repeated before the entries are counted.
  const std::vector<core::VaultEntry>* entries = entriesToExport(vault);
  if (entries == nullptr) {
    report(bar, kNothingToExport, SnackType::error);
    co_return;
  }
  bool includeTotp = false;
  if (const int64_t withTotp = countEntriesWithTotp(*entries); withTotp > 0) {
    // Asked for again, since the page may have gone during the first dialog. Without dialogs the
    // export ends here: the question about the seeds cannot be skipped.
    dialogs = context.dialogs();
    if (dialogs == nullptr) co_return;
    Task<std::optional<bool>> question = dialogs->confirm(totpSeedsQuestion(withTotp));
    std::optional<bool> answer = co_await question;
    // An absent answer counts as no, so seeds are written only after an explicit yes.
    includeTotp = answer == true;
  }

  bool failed = false;
  try {
    Task<std::optional<fs::path>> choosing =
        saveDialog.chooseSavePath({"CSV exportieren", "brimlode_export.csv"});
    std::optional<fs::path> chosen = co_await choosing;
    if (!chosen) co_return;
    const fs::path path = withExportExtension(*chosen, ".csv");
    // The pointer from before the question and the save dialog may no longer be valid. From here
    // to the end of buildCsvExport nothing waits, so the vault cannot lock in between on this
    // thread.
    entries = entriesToExport(vault);
    if (entries == nullptr) {
      report(bar, kNothingToExport, SnackType::error);
      co_return;
    }
    // The CSV text is built in full before the write starts and is then owned by the writing task;
    // the entries are not needed while it waits.
    Task<void> writing = writeExportFile(path, buildCsvExport(*entries, includeTotp));
    co_await writing;
    report(bar, "CSV exportiert: " + path.string() + "\nDatei nach Import sicher löschen!",
           SnackType::error, kCsvWrittenDuration);
  } catch (...) {
    failed = true;
  }
  if (failed) report(bar, "CSV-Export fehlgeschlagen.", SnackType::error);
}

}  // namespace brimlode::data_tools
