/*
 * Maps an import source to its screen texts, the extensions its file dialog offers and its CSV
 * dialect. importFileExtensions reads the same static table as the screen row, so the two cannot
 * disagree, and csvSourceOf tells the CSV sources from those that need a flow of their own.
 */
#include "data_tools/import_formats.h"

#include <array>

namespace brimlode::data_tools {

using core::ImportFormat;

const ImportSourceTexts& importSourceTexts(ImportFormat format) {
  // Rows are found by the enumerator's numeric value, so their order has to follow ImportFormat,
  // and a new format needs its row at the matching place.
  static const std::array<ImportSourceTexts, 8> kTexts = {{
      {"Bitwarden (CSV)", "Export aus Bitwarden als CSV-Datei.", {"csv"}},
      {"KeePass (CSV)", "Export aus KeePass/KeePassXC als CSV.", {"csv"}},
      {"1Password (CSV)", "Export aus 1Password als CSV-Datei.", {"csv"}},
      {"Google Passwortmanager (CSV)",
       "Export aus Google Chrome / Google Passwortmanager.",
       {"csv"}},
      {"LastPass (CSV)", "Advanced > Export > LastPass CSV File.", {"csv"}},
      {"Proton Pass (CSV)", "Einstellungen > Daten exportieren > CSV.", {"csv"}},
      {"KeePass (.kdbx)", "Direkt aus einer KeePass .kdbx-Datei importieren.", {"kdbx"}},
      {"Brimlode (.vault)", "Verschlüsselte Brimlode-Sicherungsdatei.", {"vault", "brimlode"}},
  }};
  // at() throws std::out_of_range for a value beyond the eight rows instead of reading past them.
  return kTexts.at(static_cast<size_t>(format));
}

std::vector<std::string> importFileExtensions(std::optional<ImportFormat> format) {
  if (!format) return {"csv"};
  return importSourceTexts(*format).extensions;
}

std::optional<CsvSource> csvSourceOf(ImportFormat format) {
  switch (format) {
    case ImportFormat::bitwarden:
      return CsvSource::bitwarden;
    case ImportFormat::keepass:
      return CsvSource::keepass;
    case ImportFormat::onePassword:
      return CsvSource::onePassword;
    case ImportFormat::googlePasswords:
      return CsvSource::googlePasswords;
    case ImportFormat::lastPass:
      return CsvSource::lastPass;
    case ImportFormat::protonPass:
      return CsvSource::protonPass;
    // Listed rather than left to a default label, so that a compiler's switch warning can point
    // out a new enumerator.
    case ImportFormat::kdbx:
    case ImportFormat::vaultFile:
      break;
  }
  return std::nullopt;
}

}  // namespace brimlode::data_tools
