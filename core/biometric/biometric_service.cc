/*
 * Keeps password keys in secure storage and hands them out only after a local authentication.
 * Three entries hold the state: an on/off flag, a JSON object of keys by vault id, and one single
 * key that serves as fallback when loading. A successful authentication leaves a proof in
 * lastProof_, which counts for 30 seconds and is spent by storeBiometricKeyWithProof. Where a key
 * and the flag are written together, the key goes first, so that a failed key write does not
 * switch unlock on.
 */
#include "core/biometric/biometric_service.h"

#include <string_view>
#include <vector>

#include "core/biometric/biometric_errors.h"
#include "core/crypto/vault_crypto.h"
#include "core/records/exceptions.h"
#include "core/records/json_fields.h"
#include "platform/base64.h"

namespace brimlode::core {

namespace {

using platform::SecretBytes;
using platform::Task;

using platform::wipeText;

// The base64 text of a key, never held in an unwiped string.
SecretBytes base64OfKey(const SecretBytes& key) {
  return SecretBytes::takeText(platform::base64Encode(key.view()));
}

// The key a strict base64 text holds, or none when it is no base64 text.
std::optional<SecretBytes> keyOfBase64(std::string_view text) {
  try {
    return platform::base64DecodeSecret(text);
  } catch (const platform::FormatError&) {
    return std::nullopt;
  }
}

// Overwrites the base64 texts a decoded or encoded key object holds.
void wipeValues(Json& object) {
  // The texts are overwritten through references into the object; wiping copies would leave the
  // originals in memory. The vault ids are left as they are.
  for (auto& [id, value] : object.items()) {
    if (value.is_string()) wipeText(value.get_ref<std::string&>());
  }
}

// Gives a JSON object with one base64 text per vault id; an empty map gives {}.
SecretBytes encodeKeyMap(const BiometricKeyMap& keys) {
  Json object = Json::object();
  for (const auto& [vaultId, key] : keys) {
    SecretBytes encoded = base64OfKey(key);
    object[vaultId] = std::string(encoded.textView());
  }
  SecretBytes stored = SecretBytes::takeText(object.dump());
  // The dump copied the key texts, so those still in the object are overwritten before it is
  // freed.
  wipeValues(object);
  return stored;
}

// The keys of a stored per-vault entry, or none when it is not a JSON object of base64 texts.
std::optional<BiometricKeyMap> decodeKeyMap(const SecretBytes& stored) {
  std::string_view text = stored.textView();
  // With exceptions off, malformed text parses to a discarded value. That is no object, so it ends
  // as none like any other wrong shape.
  Json object = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  std::optional<BiometricKeyMap> keys;
  if (object.is_object()) {
    // An empty object is a valid entry and gives an empty map, not none.
    keys.emplace();
    for (const auto& [vaultId, value] : object.items()) {
      std::optional<SecretBytes> key;
      if (value.is_string()) key = keyOfBase64(value.get_ref<const std::string&>());
      if (!key) {
        // One bad value voids the whole entry: if vault a has a proper key and vault b a number,
        // a's key is dropped too. The loop is left with break, not return, so that the texts are
        // still wiped below.
        keys.reset();
        break;
      }
      keys->insert_or_assign(vaultId, std::move(*key));
    }
  }
  wipeValues(object);
  return keys;
}

}  // namespace

BiometricService::BiometricService(platform::LocalAuthentication& localAuthentication,
                                   platform::SecureStorage& storage, const platform::Clock& clock)
    : localAuthentication_(localAuthentication), storage_(storage), clock_(clock) {}

Task<bool> BiometricService::authenticate(std::string reason) {
  bool authenticated = false;
  try {
    authenticated = co_await localAuthentication_.authenticate(std::move(reason));
  } catch (const platform::LocalAuthenticationError& error) {
    throw BiometricException(biometricErrorMessage(error), biometricErrorTypeOf(error));
  }
  // A declined prompt records nothing and leaves an earlier proof in place.
  if (authenticated) recordAuthProof();
  co_return authenticated;
}

std::shared_ptr<const BiometricAuthProof> BiometricService::recordAuthProof() {
  SecretBytes random = secureRandomBytes32();
  // The address of this object is what storeBiometricKeyWithProof compares, so a new proof makes
  // the one handed out before unusable.
  lastProof_ = std::make_shared<const BiometricAuthProof>(
      BiometricAuthProof{platform::base64Encode(random.view()),
                         platform::DateTime(clock_.nowMicros(), platform::DateTime::Zone::local)});
  return lastProof_;
}

bool BiometricService::isFresh(const BiometricAuthProof& proof) const {
  // Both times are in microseconds. A proof issued at 100 s is still fresh at exactly 130 s and
  // stale one microsecond later.
  return clock_.nowMicros() - proof.issuedAt.microsSinceEpoch() <= kProofLifetimeMicros;
}

std::shared_ptr<const BiometricAuthProof> BiometricService::freshAuthProof() {
  if (lastProof_ && !isFresh(*lastProof_)) lastProof_.reset();
  return lastProof_;
}

Task<void> BiometricService::storeBiometricKeyWithProof(
    const SecretBytes& key, std::shared_ptr<const BiometricAuthProof> proof) {
  // Comparing shared pointers compares addresses, so a copy with the same token is refused. The
  // test for a missing lastProof_ is needed because a null proof would otherwise equal it and
  // pass.
  if (!lastProof_ || proof != lastProof_) {
    throw BiometricException(
        "Biometrische Verifizierung erforderlich, bevor der Schlüssel gespeichert werden kann.",
        BiometricErrorType::unknown);
  }
  if (!isFresh(*lastProof_)) {
    lastProof_.reset();
    throw BiometricException(
        "Biometrische Verifizierung abgelaufen. Bitte erneut authentifizieren.",
        BiometricErrorType::unknown);
  }
  // The proof is spent before the first wait, so a second call with it is refused even while the
  // writes are still running. A failed write therefore needs a new authentication.
  lastProof_.reset();
  co_await writeLegacyKey(key);
  co_await writeEnabled(true);
}

Task<bool> BiometricService::isBiometricUnlockEnabled() {
  std::optional<SecretBytes> value = co_await storage_.read(kBiometricEnabledKey);
  // A missing entry counts as off, as does any text other than exactly "true".
  co_return value && value->textView() == "true";
}

Task<std::optional<BiometricKeyMap>> BiometricService::loadBiometricKeys() {
  bool enabled = co_await isBiometricUnlockEnabled();
  if (!enabled) co_return std::nullopt;
  bool authenticated = co_await authenticate();
  if (!authenticated) co_return std::nullopt;

  std::optional<SecretBytes> perVault = co_await storage_.read(kBiometricKeysKey);
  if (perVault) {
    std::optional<BiometricKeyMap> keys = decodeKeyMap(*perVault);
    if (keys) co_return keys;
    // Reached only when the entry could not be decoded. Control then goes on to the single key
    // instead of ending without keys.
    co_await storage_.remove(kBiometricKeysKey);
  }
  std::optional<SecretBytes> single = co_await storage_.read(kLegacyBiometricKeyKey);
  if (!single) co_return std::nullopt;
  std::optional<SecretBytes> key = keyOfBase64(single->textView());
  if (!key) {
    // No readable key is left, so the flag goes off too and the next load returns before it
    // prompts the user.
    co_await disableBiometricUnlock();
    co_return std::nullopt;
  }
  BiometricKeyMap keys;
  keys.emplace(kLegacyBiometricVaultId, std::move(*key));
  co_return keys;
}

Task<void> BiometricService::storeBiometricKeys(const BiometricKeyMap& keys) {
  co_await storage_.write(kBiometricKeysKey, encodeKeyMap(keys));
}

Task<void> BiometricService::disableBiometricUnlock() {
  co_await storage_.remove(kLegacyBiometricKeyKey);
  co_await storage_.remove(kBiometricKeysKey);
  // The flag is written as "false" rather than removed; isBiometricUnlockEnabled reads both as
  // off.
  co_await writeEnabled(false);
}

Task<bool> BiometricService::isAvailable() {
  try {
    co_return co_await localAuthentication_.isDeviceSupported();
  } catch (const platform::LocalAuthenticationError&) {
  }
  co_return false;
}

Task<bool> BiometricService::enableBiometricUnlock(const SecretBytes& key) {
  bool available = co_await isAvailable();
  if (!available) {
    throw BiometricException("Biometrische Authentifizierung ist auf diesem Gerät nicht verfügbar.",
                             BiometricErrorType::unknown);
  }
  // Nothing is written before this point, so a declined or failed prompt leaves the stored keys
  // and the flag unchanged.
  bool authenticated = co_await authenticate("Biometrische Entsperrung für Brimlode aktivieren");
  if (!authenticated) co_return false;
  co_await writeLegacyKey(key);
  co_await writeEnabled(true);
  co_return true;
}

// The key is used after the first wait, so the caller must keep it alive until the task is done.
Task<void> BiometricService::updateLegacyBiometricKey(const SecretBytes& key) {
  bool enabled = co_await isBiometricUnlockEnabled();
  if (enabled) co_await writeLegacyKey(key);
}

// As with the single key, the map must outlive the task. While unlock is off the new keys are not
// stored at all.
Task<void> BiometricService::updateBiometricKeysAfterPasswordChange(const BiometricKeyMap& keys) {
  bool enabled = co_await isBiometricUnlockEnabled();
  if (enabled) co_await storeBiometricKeys(keys);
}

Task<void> BiometricService::writeLegacyKey(const SecretBytes& key) {
  co_await storage_.write(kLegacyBiometricKeyKey, base64OfKey(key));
}

Task<void> BiometricService::writeEnabled(bool enabled) {
  co_await storage_.write(kBiometricEnabledKey, SecretBytes::fromText(enabled ? "true" : "false"));
}

}  // namespace brimlode::core
