/*
 * Finds the sealed copy of the vault key that a user's master password should open, then tests,
 * opens or replaces it. The check and the opening both start from passwordKeySlot, which chooses
 * between a member slot and the personal wrapped key. Checking takes a key that is already
 * derived, while opening derives it first with the slot's own parameters. Replacing changes only
 * the file object passed in.
 */
#include "core/envelope/vault_key_slots.h"

#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/records/exceptions.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

// The result points into the file's own members, so it must not outlive the file or that slot.
const VaultMember* memberSlotOf(const VaultFile& file, const std::optional<std::string>& userId) {
  if (!hasMemberSlots(file) || !userId) return nullptr;
  auto slot = file.members->find(*userId);
  return slot == file.members->end() ? nullptr : &slot->second;
}

// Whether the key opens the sealed copy; a damaged copy counts as not opened.
bool unwraps(const SealedVaultKey& slot, const SecretBytes& key) {
  try {
    // An unwrap that does not throw but yields no bytes also counts as not opened.
    return !unwrapVaultKey(slot.key, key).empty();
  } catch (const VaultCryptoException&) {
    return false;
  }
}

// The whole payload is decrypted just for the test and the text is dropped.
bool decryptsPayload(const VaultFile& file, const SecretBytes& key) {
  try {
    (void)openVaultText(file.data, file.encryption.iv, file.encryption.tag, key);
    return true;
  } catch (const VaultCryptoException&) {
    return false;
  }
}

}  // namespace

std::optional<SealedVaultKey> passwordKeySlot(const VaultFile& file,
                                              const std::optional<std::string>& userId) {
  if (hasMemberSlots(file)) {
    if (const VaultMember* member = memberSlotOf(file, userId)) {
      return SealedVaultKey{member->sealedKey(), member->kdf,
                            member->wrappingEphemeralKey.has_value()};
    }
    // There is no fallback to the personal wrapped key: once a file has member slots, only the
    // user's own slot counts.
    return std::nullopt;
  }
  std::optional<CipherResult> wrapped = file.wrappedKey();
  if (!wrapped) return std::nullopt;
  return SealedVaultKey{std::move(*wrapped), file.kdf};
}

PasswordKeyCheck checkPasswordKey(const VaultFile& file, const std::optional<std::string>& userId,
                                  const SecretBytes& passwordKey) {
  std::optional<SealedVaultKey> slot = passwordKeySlot(file, userId);
  if (hasMemberSlots(file)) {
    if (!slot) return userId ? PasswordKeyCheck::noMemberSlot : PasswordKeyCheck::wrongKey;
    // Returned before any unwrap, so that a correct password is not reported as a wrong key.
    if (slot->viaKeyAgreement) return PasswordKeyCheck::viaKeyAgreement;
  }
  // Without a slot the file is in the legacy layout here, because the member case has already
  // returned.
  bool opens = slot ? unwraps(*slot, passwordKey) : decryptsPayload(file, passwordKey);
  return opens ? PasswordKeyCheck::opens : PasswordKeyCheck::wrongKey;
}

// Both parameters are taken by value so that the coroutine owns them: the text view of the secret
// must stay valid while the derivation is suspended.
Task<std::optional<SecretBytes>> openSealedVaultKey(SealedVaultKey sealed, SecretBytes secret) {
  if (!sealed.kdf) co_return std::nullopt;
  std::optional<SecretBytes> vaultKey;
  try {
    SecretBytes derivedKey = co_await deriveVaultKey(secret.textView(), *sealed.kdf);
    vaultKey = unwrapVaultKey(sealed.key, derivedKey);
  } catch (const platform::BrimlodeException&) {
    // A secret that does not open this copy (or parameters it cannot derive with).
    co_return std::nullopt;
  }
  if (vaultKey->empty()) co_return std::nullopt;
  co_return vaultKey;
}

Task<std::optional<SecretBytes>> openVaultKeyWithPassword(VaultFile file,
                                                          std::optional<std::string> userId,
                                                          SecretBytes password) {
  std::optional<SealedVaultKey> slot = passwordKeySlot(file, userId);
  if (!slot || slot->viaKeyAgreement) co_return std::nullopt;
  co_return co_await openSealedVaultKey(std::move(*slot), std::move(password));
}

bool replacePasswordKeySlot(VaultFile& file, const std::optional<std::string>& userId,
                            const CipherResult& wrapped, const VaultKdfConfig& kdf) {
  if (hasMemberSlots(file)) {
    const VaultMember* member = memberSlotOf(file, userId);
    // Past this check the user id is set and its slot exists, so the assignment below inserts
    // nothing. The new member carries no wrappingEphemeralKey, which turns a key-agreement slot
    // into one that a password opens.
    if (member == nullptr) return false;
    (*file.members)[*userId] =
        VaultMember{member->email, member->role, wrapped.ciphertext, wrapped.iv, wrapped.tag, kdf};
    return true;
  }
  // A legacy file seals its payload with the password key itself: nothing here to re-wrap.
  if (!file.hasWrappedKey()) return false;
  // The parameters and the wrapped key must change together: the next opening derives with the one
  // and unwraps the other.
  file.kdf = kdf;
  file.setWrappedKey(wrapped);
  return true;
}

}  // namespace brimlode::core
