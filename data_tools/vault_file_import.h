#pragma once

#include <string>
#include <vector>

#include "core/envelope/vault_file.h"
#include "core/records/vault_entry.h"
#include "platform/async/task.h"
#include "platform/brimlode_exception.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

// Why a vault file cannot be imported; the message is the text the import screen shows.
class VaultFileImportError : public platform::BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "VaultFileImportError"; }
};

// The envelope of a vault file to import, from the bytes the bounded read gave. Refuses (with
// VaultFileImportError) an empty file, one that is no envelope and one without KDF parameters,
// before any password is asked for.
core::VaultFile readVaultFileForImport(const platform::SecretBytes& bytes);

// The entries of the envelope, opened with the master password that protected it: the password
// key derived in a worker, the wrapped vault key opened with it when the file has one (else the
// password key opens the payload itself). Keys and the decrypted payload are wiped on every path.
// Every failure is a VaultFileImportError, a file without entries included.
platform::Task<std::vector<core::VaultEntry>> openVaultFileForImport(
    core::VaultFile file, platform::SecretBytes password);

}  // namespace brimlode::data_tools
