/*
 * Seals the payload off the main loop, then grafts the result onto the base envelope. What the
 * seal does not supply, such as the members, comes from the base.
 */
#include "sharing/shared_vault_envelope.h"

#include <memory>
#include <utility>

#include "core/envelope/recovery_block.h"
#include "core/envelope/vault_envelope.h"
#include "platform/async/worker.h"

namespace brimlode::sharing {

using core::VaultFile;

platform::Task<VaultFile> sealSharedEnvelope(VaultFile base, core::VaultData data,
                                             platform::SecretBytes vaultKey, std::string deviceId) {
  // The closure owns payload and key through shared pointers, so copying it duplicates neither,
  // and the worker does not depend on the caller's objects.
  auto payload = std::make_shared<const core::VaultData>(std::move(data));
  auto key = std::make_shared<const platform::SecretBytes>(std::move(vaultKey));
  auto seal = [payload, key, deviceId = std::move(deviceId)] {
    return core::sealVaultData(*payload, *key, deviceId);
  };
  // Made in a statement of its own: see the g++ 12 note in platform/async/task.h.
  platform::Task<VaultFile> run = platform::runOffMainLoop(std::move(seal));
  VaultFile sealed = co_await run;
  VaultFile file = std::move(base);
  file.version = 2;
  file.isShared = true;
  if (!file.members) file.members.emplace();
  file.encryption = sealed.encryption;
  file.data = std::move(sealed.data);
  file.sync = sealed.sync;
  // In the shared layout each member's slot holds its own wrapped key and KDF block, so the base's
  // top-level ones must go.
  file.kdf.reset();
  file.wrappedVaultKey.reset();
  file.wrappingIv.reset();
  file.wrappingTag.reset();
  core::clearRecoveryBlock(file);
  co_return file;
}

}  // namespace brimlode::sharing
