#include "core/unlock/vault_key_paths.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "platform/async/worker.h"
#include "platform/logger.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

namespace {

const platform::Logger& log() {
  static const platform::Logger logger("VaultService");
  return logger;
}

bool isActive(UnlockRoute route) { return route == UnlockRoute::activeVault; }

std::string memberLabel(size_t index) { return "[" + std::to_string(index) + "]"; }

std::string joinedMemberKeys(const VaultMembers& members) {
  std::string joined;
  for (const auto& [key, member] : members) {
    if (!joined.empty()) joined += ", ";
    joined += key;
  }
  return joined;
}

// Derives the slot's password key and unwraps the vault key with it. Keys of a failed attempt
// are owned here and zeroed before the next slot is tried.
Task<ReachedKeys> openMemberSlot(const SecretBytes& password, const VaultMember& member) {
  SecretBytes passwordKey = co_await deriveVaultKey(password.textView(), *member.kdf);
  ReachedKeys keys{{std::move(passwordKey)}};
  keys.vaultKey = unwrapMemberVaultKey(keys.passwordKey, member);
  keys.kdf = member.kdf;
  co_return keys;
}

Task<ReachedKeys> openNamedMemberSlot(const VaultMembers& members, const SecretBytes& password,
                                      const std::string& memberKey, UnlockRoute route) {
  auto slot = members.find(memberKey);
  if (slot == members.end()) {
    if (isActive(route)) {
      throw VaultServiceException(
          "Kein Zugriff: Du bist kein Mitglied mehr dieses Tresors. Der Besitzer hat dich "
          "möglicherweise entfernt.");
    }
    throw BackgroundUnlockError("Member " + memberKey + " nicht in Vault gefunden (" +
                                joinedMemberKeys(members) + ")");
  }
  if (!slot->second.kdf) {
    if (isActive(route)) {
      throw VaultServiceException(
          "KDF-Parameter fehlen — Tresor kann nicht geöffnet werden. Bitte App aktualisieren und "
          "erneut versuchen.");
    }
    throw BackgroundUnlockError("KDF-Parameter fehlen — Tresor kann nicht entsperrt werden.");
  }
  if (!isActive(route)) co_return co_await openMemberSlot(password, slot->second);
  std::optional<ReachedKeys> keys;
  try {
    ReachedKeys opened = co_await openMemberSlot(password, slot->second);
    keys.emplace(std::move(opened));
  } catch (const VaultServiceException&) {
    throw;
  } catch (...) {
  }
  if (!keys) {
    throw VaultServiceException(
        "Kein Zugriff: Der für dich gespeicherte Schlüssel passt nicht zum aktuellen Passwort. "
        "Nach einer Passwort-Änderung muss der Tresor neu verschlüsselt werden.");
  }
  co_return std::move(*keys);
}

Task<ReachedKeys> tryEveryMemberSlot(const VaultMembers& members, const SecretBytes& password,
                                     UnlockRoute route) {
  std::optional<VaultServiceException> firstRefusal;
  size_t index = 0;
  for (const auto& [key, member] : members) {
    const std::string label = memberLabel(index++);
    if (!member.kdf) {
      log().info("openVault: Member " + label + " has no kdf — skipping.");
      continue;
    }
    log().info("openVault: Trying member " + label + "...");
    try {
      ReachedKeys keys = co_await openMemberSlot(password, member);
      log().info("openVault: Member " + label + " matched.");
      keys.foundMemberKey = key;
      co_return keys;
    } catch (const VaultServiceException& refusal) {
      if (!firstRefusal) firstRefusal = refusal;
    } catch (...) {
    }
    log().info("openVault: Member " + label + " failed.");
  }
  if (isActive(route)) {
    if (firstRefusal) throw *firstRefusal;
    throw VaultServiceException("Kein Zugriff: Passwort passt zu keinem Mitglied dieses Tresors.");
  }
  if (firstRefusal) throw BackgroundUnlockError(firstRefusal->message());
  throw BackgroundUnlockError("Kein Member passt zum Passwort (" + std::to_string(members.size()) +
                              " Members)");
}

void requirePersonalKdf(const VaultFile& file, UnlockRoute route) {
  if (file.kdf) return;
  if (isActive(route)) {
    throw VaultServiceException("Tresor-Datei beschädigt: Weder KDF noch Members vorhanden.");
  }
  throw BackgroundUnlockError("Weder members noch kdf vorhanden (v" + std::to_string(file.version) +
                              ", shared=" + (file.isShared ? "true" : "false") + ")");
}

// The personal layouts: the wrapped vault key when there is one, else (legacy) none.
void unwrapPersonalVaultKey(const VaultFile& file, ReachedKeys& keys) {
  if (std::optional<CipherResult> wrapped = file.wrappedKey()) {
    keys.vaultKey = unwrapVaultKey(*wrapped, keys.passwordKey);
  }
}

constexpr char kRotatedForStoredKey[] =
    "Tresor nach Schlüssel-Rotation: Passwort erforderlich (biometrische Entsperrung nicht "
    "möglich).";

void unwrapNamedSlotWithStoredKey(const VaultMembers& members, const std::string& memberKey,
                                  ReachedKeys& keys, UnlockRoute route) {
  auto slot = members.find(memberKey);
  if (slot == members.end()) {
    // The background unlock passes over such a vault without a word.
    throw VaultServiceException("Kein Zugriff: Du bist kein Mitglied dieses Tresors.");
  }
  const VaultMember& member = slot->second;
  keys.kdf = member.kdf;
  if (member.wrappingEphemeralKey) {
    if (isActive(route)) {
      throw VaultServiceException(
          "Dieser Tresor wurde neu verschlüsselt. Biometrische Entsperrung ist nach einer "
          "Schlüssel-Rotation nicht möglich. Bitte Master-Passwort eingeben.");
    }
    throw BackgroundUnlockError(kRotatedForStoredKey);
  }
  keys.vaultKey = unwrapVaultKey(member.sealedKey(), keys.passwordKey);
}

void unwrapAnySlotWithStoredKey(const VaultMembers& members, ReachedKeys& keys, UnlockRoute route) {
  bool someRotated = false;
  for (const auto& [key, member] : members) {
    if (member.wrappingEphemeralKey) {
      someRotated = true;
      continue;
    }
    try {
      keys.vaultKey = unwrapVaultKey(member.sealedKey(), keys.passwordKey);
    } catch (const VaultCryptoException&) {
      continue;
    }
    keys.kdf = member.kdf;
    keys.foundMemberKey = key;
    return;
  }
  if (!isActive(route) && someRotated) throw BackgroundUnlockError(kRotatedForStoredKey);
  throw VaultServiceException(
      "Gespeicherter Schlüssel ist ungültig oder Tresor wurde neu verschlüsselt. Bitte "
      "Master-Passwort eingeben.");
}

}  // namespace

SecretBytes unwrapMemberVaultKey(const SecretBytes& passwordKey, const VaultMember& member) {
  if (member.wrappingEphemeralKey) {
    throw VaultServiceException(
        "Dieser Tresor wurde neu verschlüsselt. Kein Sharing-Keypair-Service verfügbar.");
  }
  return unwrapVaultKey(member.sealedKey(), passwordKey);
}

std::optional<std::string> memberKeyFor(const VaultFile& file,
                                        const std::optional<std::string>& memberKey) {
  if (memberKey) return memberKey;
  if (file.members && file.members->size() == 1) return file.members->begin()->first;
  return std::nullopt;
}

Task<ReachedKeys> reachKeysWithPassword(const VaultFile& file, const SecretBytes& password,
                                        std::optional<std::string> memberKey, UnlockRoute route) {
  if (hasMemberSlots(file)) {
    std::optional<std::string> key = memberKeyFor(file, memberKey);
    if (key) co_return co_await openNamedMemberSlot(*file.members, password, *key, route);
    co_return co_await tryEveryMemberSlot(*file.members, password, route);
  }
  requirePersonalKdf(file, route);
  SecretBytes passwordKey = co_await deriveVaultKey(password.textView(), *file.kdf);
  ReachedKeys keys{{std::move(passwordKey)}};
  keys.kdf = file.kdf;
  unwrapPersonalVaultKey(file, keys);
  co_return keys;
}

ReachedKeys reachKeysWithStoredKey(const VaultFile& file, SecretBytes key,
                                   const std::optional<std::string>& memberKey, UnlockRoute route) {
  ReachedKeys keys{{std::move(key)}};
  if (hasMemberSlots(file)) {
    std::optional<std::string> slotKey = memberKeyFor(file, memberKey);
    if (slotKey) {
      unwrapNamedSlotWithStoredKey(*file.members, *slotKey, keys, route);
    } else {
      unwrapAnySlotWithStoredKey(*file.members, keys, route);
    }
    return keys;
  }
  keys.kdf = file.kdf;
  unwrapPersonalVaultKey(file, keys);
  return keys;
}

SecretBytes decryptPayloadText(const VaultFile& file, const VaultKeys& keys) {
  return openVaultText(file.data, file.encryption.iv, file.encryption.tag, keys.payloadKey());
}

Task<OpenedPayload> openPayloadOffMainLoop(const VaultFile& file, const VaultKeys& keys,
                                           PayloadOpening opening) {
  // The worker gets copies of its own: the caller may lock and wipe its keys meanwhile.
  struct Sealed {
    std::string data;
    VaultEncryptionConfig encryption;
    SecretBytes key;
  };
  auto sealed =
      std::make_shared<const Sealed>(Sealed{file.data, file.encryption, keys.payloadKey().copy()});
  auto open = [sealed, opening]() {
    SecretBytes text =
        openVaultText(sealed->data, sealed->encryption.iv, sealed->encryption.tag, sealed->key);
    OpenedPayload opened{VaultData::fromJsonText(text.textView())};
    if (opening.keepText) opened.text = std::move(text);
    if (opening.copyEntries) opened.entriesCopy = opened.data.entries;
    return opened;
  };
  Task<OpenedPayload> run = platform::runOffMainLoop(std::move(open));
  co_return co_await run;
}

}  // namespace brimlode::core
