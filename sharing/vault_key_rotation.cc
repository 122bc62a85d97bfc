/*
 * Replaces the key of the active shared vault in a chain of steps: fetch the members, plan,
 * upload, write the file, adopt. A public call passes through the single flight and then the
 * service's change queue before rotateNow does the work. The order of the last three steps carries
 * the guarantees: nothing local changes until the cloud has accepted the new key, and the service
 * adopts it only once the file holds it.
 */
#include "sharing/vault_key_rotation.h"

#include <exception>
#include <optional>
#include <utility>

#include "core/records/exceptions.h"
#include "core/storage/vault_file_write_queue.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"
#include "sharing/key_rotation_plan.h"
#include "sharing/member_key_pins.h"
#include "sharing/resync_mark.h"
#include "sharing/sharing_api.h"
#include "sharing/vault_member_summary.h"

namespace brimlode::sharing {

using core::VaultServiceException;
using platform::Task;

namespace {

// The refusals of rotateVaultKey.
void requireRotatable(const core::VaultService& vaults) {
  const std::optional<core::VaultFile>& open = vaults.activeVaultFile();
  const std::optional<core::VaultMeta>& record = vaults.currentVault();
  // Each part is something startOf or rotateNow relies on later; the record and its user id, for
  // instance, are dereferenced there without another test.
  if (!vaults.isUnlocked() || !open || open->version < 2 || !open->isShared ||
      vaults.vaultKey() == nullptr || !record || !record->userId) {
    throw VaultServiceException("Nur entsperrte, geteilte Tresore können den Vault-Key rotieren.");
  }
  if (vaults.passwordKey() == nullptr || vaults.kdfInUse() == nullptr) {
    throw VaultServiceException("Vault ist nicht entsperrt.");
  }
}

// What the rotation needs of the active vault.
KeyRotationStart startOf(const core::VaultService& vaults) {
  // Checked again here because this runs after an await. The result holds copies, so planning does
  // not depend on the service's state from then on.
  requireRotatable(vaults);
  const core::VaultMeta& record = *vaults.currentVault();
  return {.open = core::VaultFile(*vaults.activeVaultFile()),
          .data = *vaults.vaultData(),
          .passwordKey = vaults.passwordKey()->copy(),
          .kdf = *vaults.kdfInUse(),
          .ownUserId = *record.userId,
          .deviceId = vaults.deviceId(),
          .members = {}};
}

}  // namespace

Task<KeyRotationResult> VaultKeyRotation::rotateVaultKey(std::string vaultId) {
  // The inner lambda copies the id because it may run later, from the queue.
  auto rotate = [this, vaultId = std::move(vaultId)]() {
    auto inQueue = [this, vaultId] { return rotateNow(vaultId); };
    return vaults_.runVaultChange(std::move(inQueue));
  };
  Task<KeyRotationResult> run = running_.run(std::move(rotate));
  co_return co_await run;
}

Task<KeyRotationResult> VaultKeyRotation::rotateNow(std::string vaultId) {
  // Refuses before any request goes out.
  requireRotatable(vaults_);
  nlohmann::json answer = co_await fetchVaultMembers(client_, vaultId);
  std::vector<VaultMemberSummary> members = membersOfAnswer(answer);
  // Taken after the fetch: the vault may have been locked meanwhile.
  KeyRotationStart start = startOf(vaults_);
  start.members = std::move(members);
  // Fixed before the next awaits, so that the write and the resync mark concern the vault that was
  // planned.
  const std::string path = vaults_.activeVaultPath().value_or(vaults_.defaultVaultFilePath());
  const std::string recordId = vaults_.currentVault()->id;

  MemberKeyPins pins(preferences_, vaultId);
  KeyRotationPlan plan = co_await planKeyRotation(std::move(start), pins);
  // Passes the plan's parts without moving them; a failure here leaves the local file untouched.
  co_await uploadRotatedKey(client_, plan.encryptedBlob, plan.ephemeralPublicKey,
                            plan.memberWrappedKeys, vaultId);
  try {
    co_await core::writeVaultFileQueued(path, plan.envelope);
  } catch (...) {
    // The own cloud already holds the new key: the next sync must take the vault from there.
    platform::Logger("VaultSharing")
        .warning("Rotated vault could not be written: " +
                 platform::describeException(std::current_exception()));
    markResyncRequired(preferences_, recordId);
    throw;
  }
  // The plan may be moved from now, as the upload and the write are done with it.
  co_await vaults_.adoptRekeyedVault(path, std::move(plan.envelope), std::move(plan.vaultKey));
  co_return KeyRotationResult{std::move(plan.cutOffEmails)};
}

}  // namespace brimlode::sharing
