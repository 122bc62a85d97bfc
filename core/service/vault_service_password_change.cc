#include "core/service/vault_service.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_key_slots.h"
#include "core/records/exceptions.h"
#include "core/service/active_vault_password_check.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr char kLocked[] = "Tresor ist gesperrt.";

void throwUnlessOpened(PasswordKeyCheck check, bool vaultKeyHeld) {
  switch (check) {
    case PasswordKeyCheck::opens:
      return;
    case PasswordKeyCheck::viaKeyAgreement:
      throw VaultServiceException(
          vaultKeyHeld
              ? "Sharing-Schlüssel-Dienst nicht verfügbar — Passwortänderung derzeit nicht möglich."
              : "Vault-Schlüssel nicht im Speicher — bitte Tresor entsperren und erneut "
                "versuchen.");
    case PasswordKeyCheck::wrongKey:
    case PasswordKeyCheck::noMemberSlot:
      break;
  }
  throw VaultServiceException("Aktuelles Passwort ist falsch.");
}

}  // namespace

Task<void> VaultService::changeMasterPassword(SecretBytes currentPassword,
                                              SecretBytes newPassword) {
  // The vault whose envelope the current password is checked against; a switch while the keys
  // are derived must not carry the change over to another vault.
  std::optional<std::string> path = active_.path;
  std::optional<std::string> vaultId =
      active_.meta ? std::optional(active_.meta->id) : std::nullopt;
  PasswordKeyCheck check = co_await checkActiveVaultPassword(*this, currentPassword, kLocked);
  currentPassword.wipe();
  if (active_.path != path) throw VaultServiceException(kLocked);
  throwUnlessOpened(check, vaultKey() != nullptr);

  VaultKdfConfig newKdf = newKdfConfig_();
  SecretBytes newPasswordKey = co_await deriveVaultKey(newPassword.textView(), newKdf);
  newPassword.wipe();
  // The vault may have been locked or switched while the key was derived.
  if (!isUnlocked() || !active_.vaultFile || !active_.keys || active_.path != path) {
    throw VaultServiceException(kLocked);
  }

  VaultFile rewrapped = *active_.vaultFile;
  if (const SecretBytes* key = vaultKey()) {
    std::optional<std::string> userId = active_.meta ? active_.meta->userId : std::nullopt;
    // A legacy vault has no wrapped key: the save seals its payload with the new key instead.
    replacePasswordKeySlot(rewrapped, userId, wrapVaultKey(*key, newPasswordKey), newKdf);
  }

  // The new key becomes the service's only once the file holds it; until then the previous key,
  // parameters and envelope stay at hand to be put back.
  VaultKeys& keys = *active_.keys;
  SecretBytes previousKey = std::exchange(keys.passwordKey, std::move(newPasswordKey));
  std::optional<VaultKdfConfig> previousKdf = std::exchange(keys.kdf, std::move(newKdf));
  VaultFile previousEnvelope = std::exchange(*active_.vaultFile, std::move(rewrapped));
  std::exception_ptr failure;
  try {
    co_await saveVault();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The file holds the old wrap: whichever copy of the vault now holds the new key gets the
    // previous one back, the active vault or, after a switch during the save, its session. A lock
    // during the save has wiped the new key; nothing is to be put back then.
    if (isUnlocked() && active_.keys && active_.vaultFile && active_.path == path) {
      active_.keys->passwordKey = std::move(previousKey);
      active_.keys->kdf = std::move(previousKdf);
      *active_.vaultFile = std::move(previousEnvelope);
    } else if (UnlockedVaultSession* session = vaultId ? unlockedSessions_.find(*vaultId) : nullptr;
               session && session->path == path) {
      session->keys.passwordKey = std::move(previousKey);
      session->keys.kdf = std::move(previousKdf);
      session->vaultFile = std::move(previousEnvelope);
    }
    std::rethrow_exception(failure);
  }
  notifyListeners();
}

}  // namespace brimlode::core
