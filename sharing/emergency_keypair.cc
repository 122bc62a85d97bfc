/*
 * Settles which emergency public key the user has, creating a pair when the server has none. The
 * settings fetched through EmergencyService pick the path: generate, seal and upload a new pair,
 * or check the stored private key against the master password. A failed check is sorted by its
 * exception into damaged data or a wrong password. The local preference is written last, after the
 * upload or the check has succeeded.
 */
#include "sharing/emergency_keypair.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/records/exceptions.h"
#include "platform/argument_error.h"
#include "sharing/emergency_private_key.h"
#include "sharing/encrypted_keypair_blob.h"

namespace brimlode::sharing {

using core::EmergencyKeypairError;
using core::EmergencyKeypairException;
using platform::SecretBytes;
using platform::Task;

namespace {

void keepPublicKey(platform::Preferences& preferences, const std::string& publicKey) {
  try {
    preferences.setString(kEmergencyPublicKeyPreference, publicKey);
  } catch (const std::exception&) {
    // A preference that cannot be written never fails the operation.
  }
}

// Matches by case-sensitive substring, so "FormatException: Unexpected character (at 1)" counts as
// malformed, while "unexpected character" does not.
bool namesMalformedText(std::string_view text) {
  for (std::string_view mark : {"Invalid argument", "Invalid character", "Unexpected character"}) {
    if (text.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// Whether the failure of the check says the stored data is damaged rather than the password
// wrong: errors of decoding (base64, JSON, a record), of types and arguments, a key of the wrong
// length or of another pair.
bool isMalformedData(std::exception_ptr failure) {
  // The typed handlers must stay ahead of std::exception: the first matching handler wins, and the
  // JSON and standard library errors derive from it, so they would otherwise be judged by their
  // text alone.
  try {
    std::rethrow_exception(failure);
  } catch (const platform::FormatError&) {
    return true;
  } catch (const platform::TypeError&) {
    return true;
  } catch (const platform::ArgumentError&) {
    return true;
  } catch (const nlohmann::json::exception&) {
    return true;
  } catch (const std::invalid_argument&) {
    return true;
  } catch (const std::out_of_range&) {
    return true;
  } catch (const std::exception& other) {
    return namesMalformedText(platform::errorTextForm(other));
  } catch (...) {
    // Something thrown that is no std::exception carries no text to judge, so
    // checkStoredPrivateKey reports it as a wrong password.
    return false;
  }
}

Task<void> checkStoredPrivateKey(nlohmann::json stored, SecretBytes masterPassword,
                                 std::string publicKey) {
  std::exception_ptr failure;
  try {
    EncryptedKeypairBlob blob = EncryptedKeypairBlob::fromJson(stored);
    X25519KeyPair opened =
        co_await decryptEmergencyPrivateKey(std::move(blob), std::move(masterPassword), publicKey);
    // The check only needs to know that the key opens and fits the public key, so the opened pair
    // is wiped at once and not handed on.
    wipeSecretBytes(opened);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (isMalformedData(failure)) {
    throw EmergencyKeypairException(
        "Die lokal gespeicherte Notfall-Schlüsseldatei ist beschädigt. Bitte den Notfall-Schlüssel "
        "zurücksetzen und Kontakte neu einladen.",
        EmergencyKeypairError::localBlobCorrupt);
  }
  throw EmergencyKeypairException(
      "Gespeicherter Emergency-Key lässt sich nicht entsperren. Bitte Master-Passwort prüfen.",
      EmergencyKeypairError::wrongMasterPassword);
}

}  // namespace

Task<std::string> ensureEmergencyKeypair(EmergencyService& service, std::string token,
                                         SecretBytes masterPassword, core::VaultKdfConfig newKdf) {
  EmergencySettings settings = co_await service.fetchSettings(token);
  if (!settings.publicKey) {
    X25519KeyPair pair = generateX25519KeyPair();
    EncryptedKeypairBlob blob =
        co_await encryptEmergencyPrivateKey(pair, std::move(masterPassword), std::move(newKdf));
    // Wiped before the network call, so the private key does not stay in memory while the upload
    // is pending. The public half is still read below, so the wipe has to leave it intact.
    wipeSecretBytes(pair);
    nlohmann::ordered_json fields;
    fields["publicKey"] = pair.publicKey;
    fields["encryptedPrivateKey"] = blob.toJson();
    // The upload comes before the preference: if it throws, no local key is recorded that the
    // server does not have.
    co_await service.updateSettings(std::move(token), std::move(fields));
    keepPublicKey(service.preferences(), pair.publicKey);
    co_return pair.publicKey;
  }
  if (settings.encryptedPrivateKey) {
    co_await checkStoredPrivateKey(std::move(*settings.encryptedPrivateKey),
                                   std::move(masterPassword), *settings.publicKey);
  }
  keepPublicKey(service.preferences(), *settings.publicKey);
  co_return *settings.publicKey;
}

}  // namespace brimlode::sharing
