#pragma once

#include <optional>
#include <string>

#include "core/crypto/vault_kdf_config.h"
#include "core/envelope/vault_file.h"
#include "core/envelope/vault_keys.h"
#include "core/envelope/vault_member.h"
#include "core/records/vault_data.h"
#include "platform/async/task.h"
#include "platform/brimlode_exception.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// How a vault file's payload key is reached in each of its layouts, from a master password or
// from a stored password key. The active vault's open and the background unlock of the other
// vaults walk the same paths but report their failures differently.

enum class UnlockRoute {
  activeVault,  // the user waits: failures are VaultServiceException with the user's message
  background,   // failures become the per-vault texts that the background unlock records
};

// A reason why a background unlock left a vault locked, recorded as the text itself.
class BackgroundUnlockError : public platform::BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "BackgroundUnlockError"; }
  std::string toString() const override { return message(); }
};

// The keys that open a vault file's payload, and the member slot that opened when it was found by
// trying every slot.
struct ReachedKeys : VaultKeys {
  std::optional<std::string> foundMemberKey{};
};

// The vault key of a member slot. A slot written by a key rotation through a key agreement
// cannot be opened with a password key: VaultServiceException.
platform::SecretBytes unwrapMemberVaultKey(const platform::SecretBytes& passwordKey,
                                           const VaultMember& member);

// The member key to open with: the one given, else the only member of a file with exactly one.
std::optional<std::string> memberKeyFor(const VaultFile& file,
                                        const std::optional<std::string>& memberKey);

// Derives the password key (Argon2id in a worker) with the parameters of the layout and reaches
// the payload key. Without a member key every slot is tried in file order.
platform::Task<ReachedKeys> reachKeysWithPassword(const VaultFile& file,
                                                  const platform::SecretBytes& password,
                                                  std::optional<std::string> memberKey,
                                                  UnlockRoute route);

// The same with a password key kept from an earlier unlock (biometric or firm-vault key), which
// the result owns. Slots written by a key rotation are never tried with it.
ReachedKeys reachKeysWithStoredKey(const VaultFile& file, platform::SecretBytes key,
                                   const std::optional<std::string>& memberKey, UnlockRoute route);

// The decrypted payload text, wiped when the buffer goes away. VaultCryptoException when the key
// does not fit or the file is damaged.
platform::SecretBytes decryptPayloadText(const VaultFile& file, const VaultKeys& keys);

// A payload opened off the main loop: its records, the decrypted text when it was asked for (to
// rewrite the file in another layout), and a copy of the entries when asked for (to hand over to
// autofill without copying them on the main loop).
struct OpenedPayload {
  VaultData data;
  std::optional<platform::SecretBytes> text{};
  std::optional<std::vector<VaultEntry>> entriesCopy{};
};
struct PayloadOpening {
  bool keepText = false;
  bool copyEntries = false;
};

// Decrypts, checks and decodes the payload on a worker thread, so that the main loop only takes
// the finished records. Fails as decryptPayloadText does, or with FormatError or TypeError for a
// payload that is no vault content.
platform::Task<OpenedPayload> openPayloadOffMainLoop(const VaultFile& file, const VaultKeys& keys,
                                                     PayloadOpening opening);

}  // namespace brimlode::core
