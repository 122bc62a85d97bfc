#pragma once

#include <string>

#include "platform/async/task.h"

namespace brimlode::data_tools {

// The multi-vault export: compact JSON {"format": "brimlode-multi-export", "version": 1,
// "exportedAt": now in UTC, "vaults": [{"id", "name", "userId" (null when absent), "data": the
// envelope's JSON text}]}, one element per registry record in registry order. Every vault file is
// read before anything is given: a missing one ends the export with VaultServiceException
// 'Tresor-Datei für "<name>" nicht gefunden. Export abgebrochen.'; an id that names no vault file
// and a file that cannot be read fail with the storage's own errors.
platform::Task<std::string> buildMultiVaultExport();

}  // namespace brimlode::data_tools
