/*
 * Builds encrypted vault files on disk for tests and opens them again by walking the key chain by
 * hand, without a vault service. Argon2id turns a password or recovery secret into a key, that key
 * wraps a random vault key, and the vault key seals the payload; the writers go through this chain
 * in one direction and the open functions in the other. A recovery block can only be added once
 * the vault's file exists, because the envelope is read back, extended and written again.
 */
#include "tests/core/support/recovery_test_vaults.h"

#include <utility>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/envelope/vault_envelope.h"
#include "core/records/vault_entry.h"
#include "core/recovery/recovery_code.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_storage.h"
#include "platform/file_io.h"
#include "tests/support/main_loop.h"

namespace brimlode::testing {

using core::VaultFile;
using platform::SecretBytes;

SecretBytes secret(std::string_view text) { return SecretBytes::fromText(text); }

// Copies the characters, so the result stays valid after the secret is gone.
std::string textOf(const SecretBytes& bytes) { return std::string(bytes.textView()); }

namespace {

core::VaultData dataWithEntry(const std::string& title) {
  core::VaultData data;
  core::VaultEntry entry;
  entry.title = title;
  data.entries.push_back(entry);
  return data;
}

// Blocks until the asynchronous write has ended, so a caller may read the file straight
// afterwards.
void write(const std::filesystem::path& path, const VaultFile& file) {
  runUntilComplete(core::writeVaultFile(path, file));
}

// The vault key through the sealed copy, with the key derived from the secret.
std::optional<SecretBytes> unwrapWith(std::string_view secretText, const core::VaultKdfConfig& kdf,
                                      const std::string& wrapped, const std::string& iv,
                                      const std::string& tag) {
  // A BrimlodeException from the derivation or the unwrapping becomes nullopt, so a secret that
  // does not fit is a result a test can check. Other exceptions pass through.
  try {
    SecretBytes key = core::deriveArgon2idKey(secretText, kdf);
    return core::unwrapVaultKey(wrapped, iv, tag, key);
  } catch (const platform::BrimlodeException&) {
    return std::nullopt;
  }
}

std::optional<core::VaultData> decryptPayload(const VaultFile& file,
                                              const std::optional<SecretBytes>& key) {
  // No key means that unwrapping has already failed; passing that on lets callers nest the two
  // calls without a check in between.
  if (!key) return std::nullopt;
  try {
    return core::VaultData::fromJsonText(
        core::decryptVaultText(file.data, file.encryption.iv, file.encryption.tag, *key));
  } catch (const platform::BrimlodeException&) {
    return std::nullopt;
  }
}

}  // namespace

TestVault writePersonalVault(const std::string& id, std::string_view password,
                             const std::string& title) {
  // One config serves both the derivation and the file. A second cheapKdfConfig() call would make
  // fresh parameters, and the password would no longer lead to the key that wraps the vault key.
  core::VaultKdfConfig kdf = cheapKdfConfig();
  TestVault vault{core::vaultFilePath(id), core::secureRandomBytes32(),
                  core::deriveArgon2idKey(password, kdf)};
  VaultFile file = core::sealVaultData(dataWithEntry(title), vault.vaultKey, "test-device");
  file.kdf = kdf;
  core::CipherResult wrapped = core::wrapVaultKey(vault.vaultKey, vault.passwordKey);
  file.setWrappedKey(wrapped);
  write(vault.path, file);
  return vault;
}

TestVault writeSharedVault(const std::string& id, const std::string& userId,
                           std::string_view password, const std::string& title, bool slotKdf) {
  core::VaultKdfConfig kdf = cheapKdfConfig();
  TestVault vault{core::vaultFilePath(id), core::secureRandomBytes32(),
                  core::deriveArgon2idKey(password, kdf)};
  VaultFile file = core::sealVaultData(dataWithEntry(title), vault.vaultKey, "test-device");
  // The shared layout keeps the wrapped key in the member slot and not at the top level, so such a
  // file has to be opened with a userId.
  file.version = 2;
  file.isShared = true;
  core::CipherResult wrapped = core::wrapVaultKey(vault.vaultKey, vault.passwordKey);
  // The optional map must exist before operator[] can add a slot to it.
  file.members.emplace();
  (*file.members)[userId] = core::VaultMember{"member@example.org", core::VaultMemberRole::editor,
                                              wrapped.ciphertext,   wrapped.iv,
                                              wrapped.tag,          std::nullopt};
  if (slotKdf) (*file.members)[userId].kdf = kdf;
  write(vault.path, file);
  return vault;
}

void addRecoveryBlock(const TestVault& vault, std::string_view words) {
  VaultFile file = readEnvelope(vault.path);
  SecretBytes recoverySecret = core::recoverySecretFromWords(words);
  // Stored before the derivation below, which reads the parameters from the file, so the key and
  // the envelope cannot disagree. They are separate from the password's parameters.
  file.recoveryKdf = cheapKdfConfig();
  core::CipherResult wrapped = core::wrapVaultKey(
      vault.vaultKey, core::deriveArgon2idKey(recoverySecret.textView(), *file.recoveryKdf));
  file.recoveryEnabled = true;
  file.recoveryWrappedVaultKey = wrapped.ciphertext;
  file.recoveryIv = wrapped.iv;
  file.recoveryTag = wrapped.tag;
  write(vault.path, file);
}

void writeRegistry(const std::vector<core::VaultMeta>& records) {
  runUntilComplete(core::writeVaultRegistry(core::vaultDirectory(), records));
}

core::VaultMeta vaultRecord(const std::string& id, bool isDefault,
                            std::optional<std::string> userId) {
  core::VaultMeta meta;
  meta.id = id;
  meta.name = id;
  meta.isDefault = isDefault;
  meta.userId = std::move(userId);
  return meta;
}

// An empty read result makes value() throw, so a test stops here and does not go on with a blank
// envelope.
VaultFile readEnvelope(const std::filesystem::path& path) {
  return runUntilComplete(core::readVaultFile(path)).value();
}

// A missing file and an empty one both give "".
std::string fileText(const std::filesystem::path& path) {
  return platform::readFileIfExists(path).value_or("");
}

std::optional<core::VaultData> openWithPassword(const std::filesystem::path& path,
                                                std::string_view password,
                                                std::optional<std::string> userId) {
  VaultFile file = readEnvelope(path);
  // nullopt stands for a failed key or payload only. An unknown member, or a slot without KDF
  // parameters, throws here, outside the try blocks of the helpers.
  if (userId) {
    const core::VaultMember& slot = file.members->at(*userId);
    return decryptPayload(file, unwrapWith(password, slot.kdf.value(), slot.wrappedVaultKey,
                                           slot.wrappingIv, slot.wrappingTag));
  }
  return decryptPayload(file, unwrapWith(password, file.kdf.value(), file.wrappedVaultKey.value(),
                                         file.wrappingIv.value(), file.wrappingTag.value()));
}

std::optional<core::VaultData> openWithRecoveryCode(const std::filesystem::path& path,
                                                    std::string_view words) {
  VaultFile file = readEnvelope(path);
  // Unlike a missing password block, a missing recovery block is an ordinary answer. The check
  // also has to come before the optionals below are dereferenced.
  if (!file.hasCompleteRecovery()) return std::nullopt;
  SecretBytes recoverySecret = core::recoverySecretFromWords(words);
  return decryptPayload(
      file, unwrapWith(recoverySecret.textView(), *file.recoveryKdf, *file.recoveryWrappedVaultKey,
                       *file.recoveryIv, *file.recoveryTag));
}

}  // namespace brimlode::testing
