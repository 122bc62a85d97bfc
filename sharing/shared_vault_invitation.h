#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records/vault_meta.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "sharing/sharing_api.h"

namespace brimlode::sharing {

// A new invitation: its code and the vault key sealed under the code's key.
struct NewInvitation {
  std::string code;
  WrappedInvitationKey key;
};

// An invitation of the active shared vault, beside the vault service. VaultServiceException
// "Tresor ist gesperrt." unless unlocked with data, "Nur geteilte Tresore können Einladungen
// erstellen." without its vault key or for a file that is not a shared one of version 2 or later.
NewInvitation createInvitation(const core::VaultService& vaults);

// The name a joined vault gets in the registry: trimmed, cut to its first 50 UTF-16 units (never
// inside a character), "Geteilter Tresor" when nothing is left.
std::string sharedVaultName(std::string_view name);

// What a join needs of an invitation.
struct JoinRequest {
  std::string code;
  std::string ownerEmail;
  std::string shareKey;
  std::optional<std::string> userId;
  std::string vaultName;
  WrappedInvitationKey key;
};

// Joins the shared vault an invitation names: the code's key opens its vault key
// (VaultCryptoException "Key-Unwrapping fehlgeschlagen: Ungültiger Schlüssel oder Code." for a
// wrong code, before anything else is done), which is sealed again under a new password key
// (fresh default Argon2id parameters). The registry record of that shared vault is updated, or
// a new one named sharedVaultName(vaultName) is added, as a shared vault with role "editor";
// the service takes the registry and keeps the new seal and parameters as the pending member key
// material. Gives the record.
platform::Task<core::VaultMeta> joinSharedVault(core::VaultService& vaults, JoinRequest request,
                                                platform::SecretBytes masterPassword);

}  // namespace brimlode::sharing
