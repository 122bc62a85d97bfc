/*
 * Creates firm vaults on the server and on this machine, and brings the local registry in line
 * with the cloud's list. Creation goes from the server to the registry record, the file, the open
 * session and last the upload; a failure at the record update or the file undoes the local part.
 * Reconciliation first loads both lists, then goes through the local vaults and after that through
 * the listed ones, each vault with its own error handling. Both end by telling the vault service
 * that the registry changed.
 */
#include "sharing/firm_vaults.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "core/storage/vault_registry.h"
#include "core/storage/vault_registry_changes.h"
#include "core/storage/vault_storage.h"
#include "platform/async/unhandled_exception.h"
#include "platform/async/worker.h"
#include "platform/file_io.h"
#include "platform/logger.h"
#include "sharing/shared_vault_envelope.h"
#include "sharing/sharing_api.h"
#include "sharing/vault_key.h"

namespace brimlode::sharing {

namespace fs = std::filesystem;
using core::VaultMeta;
using core::VaultServiceException;
using nlohmann::json;
using platform::SecretBytes;
using platform::Task;

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("FirmVaults");
  return log;
}

std::string failureText() { return platform::describeException(std::current_exception()); }

// Removes what a failed creation left: the record first, so that no record is ever left without
// its file, then the file with its backup and temporary file.
Task<void> undoCreatedVault(std::string vaultId, fs::path path) {
  // Nothing is thrown from here: the caller still has the creation's own failure to rethrow, and a
  // second one would replace it.
  try {
    co_await core::withdrawVaultRegistryEntry(vaultId);
    core::deleteVaultFiles(path);
    fs::path temporary = path;
    temporary += ".tmp";
    std::error_code ignored;
    // With the error code this overload does not throw for a file it cannot remove, and a missing
    // temporary file is no error.
    fs::remove(temporary, ignored);
  } catch (...) {
    logger().warning("createFirmVault: roll-back incomplete: " + failureText());
  }
}

// A missing member, null and a value of another type all give nullopt, so callers need no type
// checks on the cloud's answer.
std::optional<std::string> textMember(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Strict: the text "true" or the number 1 counts as false.
bool isTrue(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Callers may read sharedVaultId without a further check once this holds. A record with the firm
// flag but no share key is left alone by the reconciliation.
bool isLocalFirmVault(const VaultMeta& meta) { return meta.isFirmVault && meta.sharedVaultId; }

std::string vaultLabel(const std::string& name, const std::string& id) {
  return "Firmen-Vault " + name + " (" + id + ")";
}

// Parses only to see whether it works and drops the result, which lets the reconciliation tell an
// unusable text from a failed download.
bool isVaultFileText(const std::string& text) {
  try {
    core::VaultFile::fromJsonText(text);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

Task<void> writeVaultFileAtomically(fs::path path, std::string text) {
  try {
    // The worker gets its own copy of the path and takes over the text, so it holds no reference
    // into this coroutine.
    Task<void> write = platform::runInWorker(
        [path, text = std::move(text)] {
          fs::path directory = path.parent_path();
          // A bare file name has an empty parent path, and then there is no folder to make.
          if (!directory.empty()) platform::createDirectories(directory, 0700);
          platform::writeFileAtomically(path, text, 0600);
        },
        platform::WorkerMechanism::threadPool);
    co_await write;
  } catch (const std::exception& error) {
    throw core::LocalStorageException(std::string("Fehler beim Speichern der Tresor-Datei: ") +
                                      error.what());
  }
}

// Both services are kept by reference and must outlive this object. The provider is asked through
// the function at each check, so a change of the sync settings counts at once.
FirmVaults::FirmVaults(core::VaultService& vaults, cloud::CloudApiClient& client,
                       std::function<bool()> ownCloudActive)
    : vaults_(vaults), client_(client), ownCloudActive_(std::move(ownCloudActive)) {}

bool FirmVaults::ownCloudSignedIn() const {
  return ownCloudActive_() && client_.isLoggedIn() && client_.hasAccessToken();
}

Task<VaultMeta> FirmVaults::createFirmVault(std::string name) {
  if (!ownCloudSignedIn()) {
    throw VaultServiceException("Firmen-Tresore erfordern eine aktive Pellix Cloud Verbindung.");
  }
  // This copy belongs to the coroutine: it wraps the new vault key here and moves into the session
  // at the end.
  std::optional<SecretBytes> passwordKey = vaults_.passwordKeyCopy();
  if (!passwordKey) throw VaultServiceException("Tresor ist gesperrt.");
  if (!client_.userId() || client_.userId()->empty()) {
    throw VaultServiceException(
        "Firmen-Tresor kann nicht erstellt werden: Kein Konto-Benutzer bekannt.");
  }
  // Read before the first await, so that the record and the member slot name the same account even
  // if the sign-in changes meanwhile.
  const std::string userId = *client_.userId();
  const std::string email = client_.email().value_or("");

  SecretBytes vaultKey = generateVaultKey();
  // The same wrapped key goes to the server and into the owner's slot of the file, so both open
  // with the same password key.
  core::CipherResult wrapped = core::wrapVaultKey(vaultKey, *passwordKey);
  WrappedInvitationKey sent{wrapped.ciphertext, wrapped.iv, wrapped.tag};
  // The server comes first because its share key is needed for the record; a failure here leaves
  // nothing local to undo.
  Task<CreatedFirmVault> post = sharing::createFirmVault(client_, std::move(name), std::move(sent));
  CreatedFirmVault created = co_await post;

  Task<VaultMeta> add = core::addVaultRegistryEntry(created.vaultName);
  VaultMeta meta = co_await add;
  const fs::path path = core::vaultFilePath(meta.id);
  // The failure is carried out of the handler because co_await is not allowed inside a catch
  // block, and the roll-back has to wait.
  std::exception_ptr failure;
  std::optional<core::VaultFile> written;
  core::VaultData data;
  // The owner's slot must name the parameters that belong to the password key, so those in use
  // come before the defaults.
  const core::VaultKdfConfig kdf =
      vaults_.kdfInUse() ? *vaults_.kdfInUse() : core::VaultKdfConfig::createDefault();
  try {
    meta.isFirmVault = true;
    meta.isShared = true;
    meta.sharedVaultId = created.shareKey;
    meta.role = "editor";
    meta.userId = userId;
    Task<void> update = core::updateVaultRegistryEntry(meta);
    co_await update;

    core::VaultFile base;
    base.members.emplace();
    base.members->emplace(userId, core::VaultMember{.email = email,
                                                    .role = core::VaultMemberRole::owner,
                                                    .wrappedVaultKey = wrapped.ciphertext,
                                                    .wrappingIv = wrapped.iv,
                                                    .wrappingTag = wrapped.tag,
                                                    .kdf = kdf});
    // The sealing gets a copy of the vault key, as the session below needs one too.
    Task<core::VaultFile> seal =
        sealSharedEnvelope(std::move(base), data, vaultKey.copy(), vaults_.deviceId());
    core::VaultFile file = co_await seal;
    Task<void> write = core::writeVaultFileQueued(path.string(), file);
    co_await write;
    // Set only once the file is on disk, and moved only after the write has ended, as the write
    // was given the file itself.
    written = std::move(file);
  } catch (...) {
    failure = std::current_exception();
  }
  // Only the record and the files on this machine are undone here; no request goes to the server.
  if (failure) {
    Task<void> undo = undoCreatedVault(meta.id, path);
    co_await undo;
    std::rethrow_exception(failure);
  }

  // Taken before the next statement moves the file into the session; the upload sends this same
  // text.
  const std::string fileText = written->toJsonText();
  const core::VaultSyncInfo syncInfo = written->sync;
  // Opened before the upload, so that the vault can be used even when the upload fails.
  vaults_.keepCreatedVaultOpen(
      meta.id, core::UnlockedVaultSession{
                   std::move(data), std::move(*written),
                   core::VaultKeys{std::move(*passwordKey), vaultKey.copy(), kdf}, path.string()});
  try {
    Task<void> upload = client_.uploadSharedVault(created.shareKey, fileText);
    co_await upload;
  } catch (...) {
    logger().info("firm vault upload failed, the next sync pushes it: " + failureText());
  }
  co_await vaults_.adoptRegistryChange();
  co_return meta;
}

Task<void> FirmVaults::reconcile() {
  if (!ownCloudSignedIn()) co_return;
  std::vector<json> listed;
  std::vector<VaultMeta> registry;
  try {
    // Both lists must be complete before anything changes: a failed request taken for an empty
    // list would remove every local firm vault.
    listed = co_await fetchSharedVaults(client_);
    registry = co_await core::loadVaultRegistry();
  } catch (...) {
    logger().info("firm vault reconciliation skipped: " + failureText());
    co_return;
  }

  // With local share keys A and B and a list of B and C, the first loop removes A and keeps B, and
  // the second adds C if it is a firm vault.
  std::set<std::string> listedIds;
  for (const json& vault : listed) {
    if (std::optional<std::string> shareKey = textMember(vault, "shareKey")) {
      listedIds.insert(*shareKey);
    }
  }

  std::set<std::string> localShareKeys;
  const std::optional<std::string>& userId = client_.userId();
  for (VaultMeta& local : registry) {
    if (!isLocalFirmVault(local)) continue;
    // Noted before the steps that can fail, so that a vault whose update fails is not added a
    // second time by the loop below.
    localShareKeys.insert(*local.sharedVaultId);
    try {
      if (!listedIds.contains(*local.sharedVaultId)) {
        logger().info(vaultLabel(local.name, local.id) + " — Zugriff entzogen, wird entfernt.");
        co_await vaults_.removeRevokedVault(local.id);
      } else if (userId && !local.userId) {
        // Only a missing user id is filled in; one that is already there stays as it is.
        local.userId = *userId;
        co_await core::updateVaultRegistryEntry(local);
        logger().info(vaultLabel(local.name, local.id) + " — userId nachgetragen.");
      }
    } catch (...) {
      logger().warning(vaultLabel(local.name, local.id) +
                       " — Abgleich fehlgeschlagen: " + failureText());
    }
  }

  for (const json& vault : listed) {
    std::optional<std::string> shareKey = textMember(vault, "shareKey");
    if (!shareKey || !isTrue(vault, "isFirmVault") || localShareKeys.contains(*shareKey)) continue;
    const std::string name = textMember(vault, "vaultName").value_or("Firmen-Tresor");
    const std::string label = vaultLabel(name, *shareKey);
    auto wrappedKey = vault.find("wrappedVaultKey");
    // Either sign is enough, the flag or the key itself. A "wrappedVaultKey" of null counts as no
    // key.
    const bool hasKey =
        isTrue(vault, "hasWrappedKey") || (wrappedKey != vault.end() && !wrappedKey->is_null());
    if (!hasKey && !isTrue(vault, "pendingKeyExchange")) {
      logger().info(label + " hat keinen wrappedVaultKey — uebersprungen.");
      continue;
    }
    std::optional<VaultMeta> added;
    std::exception_ptr failure;
    try {
      added = co_await core::addVaultRegistryEntry(name);
      added->isFirmVault = true;
      added->isShared = true;
      added->sharedVaultId = *shareKey;
      added->role = textMember(vault, "role").value_or("editor");
      added->userId = userId;
      co_await core::updateVaultRegistryEntry(*added);
      if (!hasKey) {
        logger().info(label + " wartet auf Key-Exchange.");
        // The record stays without a file while the key exchange is pending. No failure is set, so
        // the withdrawal below is not reached.
        continue;
      }
      std::optional<std::string> text = co_await client_.downloadSharedVault(*shareKey);
      // The record has to go again: if it stayed, its share key would count as local next time and
      // the download would not be repeated.
      if (!text) {
        co_await core::withdrawVaultRegistryEntry(added->id);
        logger().info(label + " Blob nicht verfuegbar (404) — Registry-Eintrag wieder entfernt.");
      } else if (!isVaultFileText(*text)) {
        co_await core::withdrawVaultRegistryEntry(added->id);
        logger().info(label + " Blob ist keine Tresor-Datei — Registry-Eintrag wieder entfernt.");
      } else {
        // The text is stored as it was received, not written anew from the parsed form.
        Task<void> write = writeVaultFileAtomically(core::vaultFilePath(added->id), *text);
        co_await write;
        logger().info(label + " lokal hinzugefuegt (wartet auf Passwort-Unlock).");
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      logger().warning(label +
                       " hinzufuegen fehlgeschlagen: " + platform::describeException(failure));
      // Withdrawn, so that the next reconciliation tries again instead of keeping a record
      // whose file never comes.
      if (added) {
        try {
          co_await core::withdrawVaultRegistryEntry(added->id);
        } catch (...) {
          logger().warning(label + " Registry-Eintrag nicht entfernt: " + failureText());
        }
      }
    }
  }
  // Called once after both loops, so that the service takes up all changes together.
  co_await vaults_.adoptRegistryChange();
}

}  // namespace brimlode::sharing
