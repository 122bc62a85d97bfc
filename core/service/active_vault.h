#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/envelope/vault_file.h"
#include "core/envelope/vault_keys.h"
#include "core/records/vault_data.h"
#include "core/records/vault_meta.h"
#include "core/service/unlocked_vault_session.h"

namespace brimlode::core {

// The vault the user works in: its registry record and file path, and while it is open the
// envelope as last read or written, the decrypted data and the keys. The envelope is read before
// the keys are reached, so an open that is running or has failed may hold it alone.
struct ActiveVault {
  std::optional<VaultMeta> meta;
  std::optional<std::string> path;
  std::optional<VaultFile> vaultFile;
  std::optional<VaultData> vaultData;
  std::optional<VaultKeys> keys;

  bool is(std::string_view vaultId) const { return meta && meta->id == vaultId; }
  // Takes the session's data, envelope, keys and path.
  void open(UnlockedVaultSession session);
  // The open vault as a session with copies of its keys; none unless data, envelope and keys are
  // all held.
  std::optional<UnlockedVaultSession> sessionCopy(const std::string& fallbackPath) const;
  // Drops the data, the envelope and the keys, which are wiped.
  void close() noexcept;
};

}  // namespace brimlode::core
