#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/totp_config.h"
#include "core/records/vault_entry.h"
#include "data_tools/kdbx/kdbx_database.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

// Set by the import screen when it closes: the key transformation of a running open stops.
using KdbxCancelFlag = std::shared_ptr<std::atomic<bool>>;

// The entries of a KDBX file opened with its master password, read and mapped in a worker of
// its own. Every failure is a core::KdbxImportException with its German text, except a set
// cancel flag, which ends the open with kdbx::KdbxCancelledError.
platform::Task<std::vector<core::VaultEntry>> openKdbxFile(platform::SecretBytes bytes,
                                                           platform::SecretBytes password,
                                                           KdbxCancelFlag cancel);

// The worker's body: opens the file and maps its entries; `importTimeMs` is the time of the
// import.
std::vector<core::VaultEntry> readKdbxEntries(std::span<const uint8_t> bytes,
                                              const platform::SecretBytes& password,
                                              const std::atomic<bool>& cancel,
                                              int64_t importTimeMs);

// What a walk over the groups needs besides the group: the time of the import, and the recycle
// bin (base64 UUID, empty when the file uses none), whose entries the user deleted.
struct KdbxWalk {
  int64_t importTimeMs = 0;
  std::string recycleBinUuid{};
};

// Appends the mapped entries of the group and then of its subgroups, depth first; each group's
// non-empty name extends the path, and the path's parts joined by " / " are the category.
void walkKdbxGroup(const kdbx::KdbxGroup& group, std::vector<core::VaultEntry>& entries,
                   const std::vector<std::string>& path, const KdbxWalk& walk);

// The entry as a new vault entry; none when it has neither title nor user name nor password.
std::optional<core::VaultEntry> mapKdbxEntry(const kdbx::KdbxEntry& entry,
                                             std::optional<std::string> category,
                                             int64_t importTimeMs);

// An "otp" or "TOTP Seed" value: an otpauth URI or a bare Base32 secret; none when its secret is
// no Base32 text.
std::optional<core::TotpConfig> buildOtpauthFromKdbx(std::string_view value);

// The value of the entry's string field of that name; none when it is missing.
std::optional<std::string> readKdbxString(const kdbx::KdbxEntry& entry, std::string_view name);

}  // namespace brimlode::data_tools
