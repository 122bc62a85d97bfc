/*
 * Creates invitations to a shared vault and lets an invited user join one. Both sides derive the
 * same key from the invitation code: createInvitation() wraps the vault key with it,
 * joinSharedVault() unwraps it and wraps it again under a key from the user's master password.
 * Joining then records the vault in the registry and hands the wrapped key with its KDF parameters
 * to the vault service.
 */
#include "sharing/shared_vault_invitation.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "core/crypto/key_derivation.h"
#include "core/crypto/vault_crypto.h"
#include "core/crypto/vault_kdf_config.h"
#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "sharing/invitation_code.h"

namespace brimlode::sharing {

using core::VaultMeta;
using platform::SecretBytes;
using platform::Task;

namespace {

// Counted in UTF-16 code units, not in bytes or characters.
constexpr size_t kMaxNameUnits = 50;

// The user id is left to the callers, which treat a missing one differently.
void makeSharedEditor(VaultMeta& record, const JoinRequest& request) {
  record.isShared = true;
  record.sharedVaultId = request.shareKey;
  record.ownerEmail = request.ownerEmail;
  record.role = "editor";
}

// Under the registry lock: the record of the shared vault updated and written, when there is one.
Task<std::optional<VaultMeta>> updateRecordOfShare(JoinRequest request) {
  std::vector<VaultMeta> records = co_await core::loadVaultRegistryHeld();
  auto found = std::find_if(records.begin(), records.end(), [&](const VaultMeta& record) {
    return record.sharedVaultId == request.shareKey;
  });
  if (found == records.end()) co_return std::nullopt;
  makeSharedEditor(*found, request);
  // A request without a user id keeps the one already recorded.
  if (request.userId) found->userId = request.userId;
  // Copied before the list is moved away, since found points into it.
  VaultMeta updated = *found;
  co_await core::writeVaultRegistryHeld(core::vaultDirectory(), std::move(records));
  co_return updated;
}

// A vault that is already recorded under the share key is updated, so joining it again adds no
// second entry. A new entry is first added by name and then written once more with its sharing
// fields.
Task<VaultMeta> recordJoinedVault(JoinRequest request) {
  auto update = [request]() { return updateRecordOfShare(request); };
  // Held in a statement of its own: the queue's task must not be a temporary of the co_await.
  Task<std::optional<VaultMeta>> updating = core::registryLock().run(std::move(update));
  std::optional<VaultMeta> existing = co_await updating;
  if (existing) co_return *existing;
  VaultMeta added = co_await core::addVaultRegistryEntry(sharedVaultName(request.vaultName));
  makeSharedEditor(added, request);
  added.userId = request.userId;
  co_await core::updateVaultRegistryEntry(added);
  co_return added;
}

// A view, not a copy: it must not be used after the password is wiped.
std::string_view passwordText(const SecretBytes& password) {
  return {reinterpret_cast<const char*>(password.data()), password.size()};
}

}  // namespace

NewInvitation createInvitation(const core::VaultService& vaults) {
  if (!vaults.isUnlocked() || !vaults.vaultData()) {
    throw core::VaultServiceException("Tresor ist gesperrt.");
  }
  const std::optional<core::VaultFile>& file = vaults.activeVaultFile();
  // A personal vault is refused even when it is unlocked.
  if (vaults.vaultKey() == nullptr || !file || file->version < 2 || !file->isShared) {
    throw core::VaultServiceException("Nur geteilte Tresore können Einladungen erstellen.");
  }
  // The code leaves this function in the result alone; whoever is to join needs both it and the
  // wrapped key.
  NewInvitation invitation{.code = generateInvitationCode(), .key = {}};
  const SecretBytes codeKey = deriveInvitationKey(invitation.code);
  core::CipherResult sealed = core::wrapVaultKey(*vaults.vaultKey(), codeKey);
  invitation.key = {.wrappedVaultKey = std::move(sealed.ciphertext),
                    .wrappingIv = std::move(sealed.iv),
                    .wrappingTag = std::move(sealed.tag)};
  return invitation;
}

std::string sharedVaultName(std::string_view name) {
  // Invalid bytes are replaced first, because the stepping below needs valid UTF-8.
  gchar* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
  const std::string text(core::trimmedText(valid));
  g_free(valid);
  size_t units = 0;
  const char* end = text.data();
  for (const char* at = text.data(); *at != '\0'; at = g_utf8_next_char(at)) {
    // Characters above U+FFFF count as 2 and are kept or dropped whole: after 49 letters an emoji
    // would make 51, so the name ends before it.
    units += g_utf8_get_char(at) > 0xFFFF ? 2 : 1;
    if (units > kMaxNameUnits) break;
    end = g_utf8_next_char(at);
  }
  std::string cut(text.data(), end);
  // Cutting can leave white space at the new end.
  cut = std::string(core::trimmedText(cut));
  // A name that is empty or just white space gets the fixed one.
  return cut.empty() ? "Geteilter Tresor" : cut;
}

Task<VaultMeta> joinSharedVault(core::VaultService& vaults, JoinRequest request,
                                SecretBytes masterPassword) {
  request.vaultName = sharedVaultName(request.vaultName);
  SecretBytes vaultKey;
  {
    // Unwrapping comes before any change to the registry, so an exception here leaves no record
    // behind. The block ends the life of the code key as soon as it has served.
    const SecretBytes codeKey = deriveInvitationKey(request.code);
    vaultKey = core::unwrapVaultKey(request.key.wrappedVaultKey, request.key.wrappingIv,
                                    request.key.wrappingTag, codeKey);
  }
  // These parameters must reach the service with the wrapped key: without the same salt and costs
  // the password would not give the same key again.
  const core::VaultKdfConfig kdf = core::VaultKdfConfig::createDefault();
  core::CipherResult sealed;
  {
    const SecretBytes passwordKey =
        co_await core::deriveVaultKey(passwordText(masterPassword), kdf);
    sealed = core::wrapVaultKey(vaultKey, passwordKey);
  }
  // From here on just the wrapped form is needed, so neither secret is held through the registry
  // writes.
  vaultKey.wipe();
  masterPassword.wipe();

  // The record comes first because the material refers to it by its id.
  VaultMeta record = co_await recordJoinedVault(request);
  std::map<std::string, std::string> material;
  material["vaultMetaId"] = record.id;
  material["wrappedVaultKey"] = sealed.ciphertext;
  material["wrappingIv"] = sealed.iv;
  material["wrappingTag"] = sealed.tag;
  material["kdfSalt"] = kdf.salt;
  material["kdfMemory"] = std::to_string(kdf.memory);
  material["kdfIterations"] = std::to_string(kdf.iterations);
  material["kdfParallelism"] = std::to_string(kdf.parallelism);
  co_await vaults.adoptJoinedSharedVault(std::move(material));
  co_return record;
}

}  // namespace brimlode::sharing
