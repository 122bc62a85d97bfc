/*
 * Prepares a key rotation in memory: planKeyRotation generates the new vault key, seals the
 * payload under it, gives the user a password slot and then has wrapForMembers wrap the key for
 * the listed members. The upload text is serialised between the last two steps, so slot changes
 * made by wrapForMembers reach only the plan's envelope.
 */
#include "sharing/key_rotation_plan.h"

#include <optional>
#include <utility>

#include "core/crypto/vault_crypto.h"
#include "sharing/shared_vault_envelope.h"
#include "sharing/shared_wrapping_key.h"
#include "sharing/vault_key.h"
#include "sharing/x25519_key_pair.h"

namespace brimlode::sharing {

using core::CipherResult;
using core::VaultMember;
using core::VaultMembers;
using platform::SecretBytes;

namespace {

void putSlot(VaultMembers& members, const std::string& userId, VaultMember slot) {
  auto found = members.find(userId);
  // emplace does nothing when the key exists, so a slot already there has to be assigned, or it
  // would keep its old wrap.
  if (found != members.end()) {
    found->second = std::move(slot);
  } else {
    members.emplace(userId, std::move(slot));
  }
}

// Replaces ciphertext, IV and tag together, since they only open as a set; the slot's other
// fields, such as the role, stay.
VaultMember withSeal(VaultMember slot, const CipherResult& sealed) {
  slot.wrappedVaultKey = sealed.ciphertext;
  slot.wrappingIv = sealed.iv;
  slot.wrappingTag = sealed.tag;
  return slot;
}

// The user's slot of the new key under the password key, as a conversion makes it.
VaultMember ownPasswordSlot(const KeyRotationStart& start, const VaultMembers& members,
                            const SecretBytes& vaultKey) {
  auto found = members.find(start.ownUserId);
  VaultMember slot =
      found != members.end() ? found->second : VaultMember{.role = core::VaultMemberRole::owner};
  slot = withSeal(std::move(slot), core::wrapVaultKey(vaultKey, start.passwordKey));
  slot.kdf = start.kdf;
  // The password key alone opens this wrap, so an ephemeral key left from an earlier X25519 wrap
  // must not stay in the slot.
  slot.wrappingEphemeralKey.reset();
  return slot;
}

// Wraps the new key for the members; the ephemeral pair's private key is the caller's to wipe.
void wrapForMembers(const KeyRotationStart& start, const X25519KeyPair& ephemeral,
                    MemberKeyPins& pins, KeyRotationPlan& plan) {
  VaultMembers& slots = *plan.envelope.members;
  for (const VaultMemberSummary& member : start.members) {
    const bool own = member.userId == start.ownUserId;
    // The pins are asked only when a public key is present. The user can be skipped here as well
    // but is not reported as cut off, having the password slot.
    if (!member.memberPublicKey || !pins.accepts(member.userId, *member.memberPublicKey)) {
      if (!own) plan.cutOffEmails.push_back(member.email);
      continue;
    }
    SecretBytes wrappingKey =
        deriveSharedWrappingKey(ephemeral, kRotationInfoLabel, *member.memberPublicKey);
    const CipherResult wrapped = core::wrapVaultKey(plan.vaultKey, wrappingKey);
    wrappingKey.wipe();
    plan.memberWrappedKeys.push_back({{"userId", member.userId},
                                      {"wrappedVaultKey", wrapped.ciphertext},
                                      {"wrappingIv", wrapped.iv},
                                      {"wrappingTag", wrapped.tag}});
    // Say user U and members A and B are accepted, B has no slot, and C has no public key. U, A
    // and B enter the upload list, only A's slot is rewritten, and C's e-mail counts as cut off.
    // Rewriting U's slot would destroy the password wrap.
    auto slot = slots.find(member.userId);
    if (own || slot == slots.end()) continue;
    slot->second = withSeal(std::move(slot->second), wrapped);
    slot->second.wrappingEphemeralKey = ephemeral.publicKey;
  }
}

}  // namespace

platform::Task<KeyRotationPlan> planKeyRotation(KeyRotationStart start, MemberKeyPins& pins) {
  KeyRotationPlan plan{.vaultKey = generateVaultKey()};
  // The seal gets its own copy of the key, because the plan's key is still needed for the password
  // slot and the member wraps.
  plan.envelope = co_await sealSharedEnvelope(start.open, std::move(start.data),
                                              plan.vaultKey.copy(), start.deviceId);
  VaultMembers& slots = *plan.envelope.members;
  putSlot(slots, start.ownUserId, ownPasswordSlot(start, slots, plan.vaultKey));
  plan.encryptedBlob = plan.envelope.toJsonText();

  X25519KeyPair ephemeral = generateX25519KeyPair();
  plan.ephemeralPublicKey = ephemeral.publicKey;
  try {
    wrapForMembers(start, ephemeral, pins, plan);
  } catch (...) {
    wipeSecretBytes(ephemeral);
    throw;
  }
  wipeSecretBytes(ephemeral);
  co_return plan;
}

}  // namespace brimlode::sharing
