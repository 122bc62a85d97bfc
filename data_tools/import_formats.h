#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records/enumerations.h"
#include "data_tools/csv_import.h"

namespace brimlode::data_tools {

// A source's row on the import screen and the extensions its file dialog offers.
struct ImportSourceTexts {
  std::string title;
  std::string description;
  std::vector<std::string> extensions;
};

const ImportSourceTexts& importSourceTexts(core::ImportFormat format);

// The extensions the file dialog offers for the chosen source; "csv" while none is chosen.
std::vector<std::string> importFileExtensions(std::optional<core::ImportFormat> format);

// The CSV dialect of the six CSV sources; none for kdbx and vaultFile.
std::optional<CsvSource> csvSourceOf(core::ImportFormat format);

}  // namespace brimlode::data_tools
