/*
 * Seals single entries and the settings of a vault into self-contained byte records. Both paths
 * build their associated data from a label and an id, run encryptV2Blob and turn foreign failures
 * into VaultCryptoException through sealOrExplain. Whoever opens a record must rebuild the same
 * associated data, so a changed label or id makes it unreadable.
 */
#include "cloud/v2_entry_crypto.h"

#include <exception>

#include "core/crypto/aes_gcm.h"
#include "core/records/exceptions.h"
#include "core/records/json_writer.h"
#include "platform/brimlode_exception.h"

namespace brimlode::cloud {

namespace {

// For the entry id "a1" the result is the 18 label bytes plus 2 id bytes, 20 in all. The differing
// labels keep an entry and the settings apart even when their ids are equal.
std::vector<uint8_t> labelled(std::string_view label, std::string_view id) {
  std::vector<uint8_t> aad(label.begin(), label.end());
  aad.insert(aad.end(), id.begin(), id.end());
  return aad;
}

// Runs the seal; a failure other than VaultCryptoException becomes one with the prefix.
template <class Seal>
std::vector<uint8_t> sealOrExplain(const char* prefix, Seal seal) {
  // The specific handler stands first so that a failure already explained does not get a second
  // prefix.
  try {
    return seal();
  } catch (const core::VaultCryptoException&) {
    throw;
  } catch (const std::exception& error) {
    throw core::VaultCryptoException(prefix + platform::errorTextForm(error));
  }
}

}  // namespace

std::vector<uint8_t> v2EntryAad(std::string_view entryId) {
  return labelled(kV2EntryAadLabel, entryId);
}

std::vector<uint8_t> v2SettingsAad(std::string_view vaultId) {
  return labelled(kV2SettingsAadLabel, vaultId);
}

std::vector<uint8_t> encryptV2Blob(std::string_view plaintext,
                                   const platform::SecretBytes& vaultKey,
                                   const std::vector<uint8_t>& aad) {
  // Both buffers wipe themselves when they go, also when the seal throws.
  platform::SecretBytes key = vaultKey.copy();
  platform::SecretBytes buffer = platform::SecretBytes::fromText(plaintext);
  core::AesGcmSealed sealed = core::aesGcmSeal(key, buffer.view(), aad);
  // The order is fixed by the format: a reader cuts the nonce off the front and the tag off the
  // end, and what remains is the ciphertext.
  std::vector<uint8_t> joined(sealed.nonce.begin(), sealed.nonce.end());
  joined.insert(joined.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
  joined.insert(joined.end(), sealed.tag.begin(), sealed.tag.end());
  return joined;
}

std::pair<std::string, std::vector<uint8_t>> encryptV2Entry(const core::VaultEntry& entry,
                                                            const platform::SecretBytes& vaultKey) {
  std::vector<uint8_t> sealed = sealOrExplain("Entry-Verschlüsselung fehlgeschlagen: ", [&] {
    std::string text = core::jsonTextOf(entry);
    // encryptV2Blob wipes its own buffer but not this JSON text, which holds the entry in clear.
    // The guard clears it also when sealing throws.
    platform::WipeOnExit wipe(text);
    return encryptV2Blob(text, vaultKey, v2EntryAad(entry.id));
  });
  // The id returned is the one bound into the record, so the upload must carry it unchanged.
  return {entry.id, std::move(sealed)};
}

std::vector<uint8_t> encryptV2Settings(std::string_view settingsJson, std::string_view vaultId,
                                       const platform::SecretBytes& vaultKey) {
  return sealOrExplain("Settings-Verschlüsselung fehlgeschlagen: ", [&] {
    return encryptV2Blob(settingsJson, vaultKey, v2SettingsAad(vaultId));
  });
}

}  // namespace brimlode::cloud
