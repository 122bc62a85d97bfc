#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/vault_file.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// Where a vault file keeps the copy of its vault key that a master password opens: the personal
// wrapped key with the file's KDF block, or, in a file with member slots, the slot under the
// user's id with the slot's own KDF block.

// One sealed copy of the vault key and the Argon2id parameters of the key that opens it.
struct SealedVaultKey {
  CipherResult key;
  std::optional<VaultKdfConfig> kdf;
  // Sealed through a key agreement, not with a password key.
  bool viaKeyAgreement = false;
};

// The slot of the user's master password: in a file with member slots the slot under the user id
// (none without an id or slot), else the personal wrapped key (none in the legacy layout).
std::optional<SealedVaultKey> passwordKeySlot(const VaultFile& file,
                                              const std::optional<std::string>& userId);

// How a password key fares against the active envelope.
enum class PasswordKeyCheck { opens, wrongKey, noMemberSlot, viaKeyAgreement };

// Unwraps the slot of the user with the key; a legacy file is tested by decrypting its payload.
// A file with member slots and no user id counts as a wrong key.
PasswordKeyCheck checkPasswordKey(const VaultFile& file, const std::optional<std::string>& userId,
                                  const platform::SecretBytes& passwordKey);

// The vault key of the sealed copy, opened with the key derived from the secret (a password or the
// recovery secret) and the copy's KDF block; none when that fails or the copy names no KDF block.
platform::Task<std::optional<platform::SecretBytes>> openSealedVaultKey(
    SealedVaultKey sealed, platform::SecretBytes secret);

// The vault key that the password opens in this file, derived with the slot's own KDF block;
// none when the file has no such slot or the password does not open it.
platform::Task<std::optional<platform::SecretBytes>> openVaultKeyWithPassword(
    VaultFile file, std::optional<std::string> userId, platform::SecretBytes password);

// Puts a new seal of the vault key with its KDF block into the user's slot: the personal wrapped
// key and KDF block, or the member slot under the user id (keeping e-mail and role). False, and
// the file unchanged, when it has no such slot to replace.
bool replacePasswordKeySlot(VaultFile& file, const std::optional<std::string>& userId,
                            const CipherResult& wrapped, const VaultKdfConfig& kdf);

}  // namespace brimlode::core
