/*
 * Adds an emergency contact by giving it one Shamir share of each vault key, sealed with the
 * contact's public key and the owner's key pair. The current contact list is fetched first,
 * because it decides whether a slot is free, whether m and n fit, and which x the new shares get.
 * All shares are computed before the one POST, so a failure while sealing sends nothing.
 */
#include <utility>
#include <vector>

#include "core/records/exceptions.h"
#include "sharing/emergency_service.h"
#include "sharing/emergency_share_coefficients.h"
#include "sharing/emergency_share_envelope.h"

namespace brimlode::sharing {

using core::EmergencyServiceException;
using platform::SecretBytes;

namespace {

bool isActive(const nlohmann::json& contact) {
  auto status = contact.find("status");
  return status == contact.end() || *status != "revoked";
}

// Whether a listed number differs from ours; a contact that lists none takes ours.
bool differs(const nlohmann::json& contact, const char* key, int64_t ours) {
  // Comparing as double lets a listed 3.0 match 3, while 2.5 differs from 2; a value that is no
  // number counts as not listed.
  auto listed = contact.find(key);
  return listed != contact.end() && listed->is_number() && listed->get<double>() != ours;
}

// The slot check and the one threshold of all active contacts, before anything is split.
void checkContacts(const nlohmann::json& contacts, int64_t m, int64_t n) {
  int64_t active = 0;
  bool otherSplit = false;
  for (const nlohmann::json& contact : contacts) {
    if (!isActive(contact)) continue;
    ++active;
    otherSplit = otherSplit || differs(contact, "threshold", m) || differs(contact, "n", n);
  }
  // Full slots are reported before a differing split: with n = 3, a third active contact already
  // blocks the next one, whatever its threshold.
  if (active >= n) throw EmergencyServiceException("Alle Share-Slots sind bereits vergeben.");
  if (otherSplit) throw EmergencyServiceException("Ungültige Threshold/N.");
}

// The contact's share of one vault key, sealed for the contact.
std::string sealedShareOf(const SecretBytes& vaultKey, const std::string& vaultId, int64_t m,
                          int64_t n, int64_t x, const std::string& contactPublicKey,
                          const X25519KeyPair& ownKeyPair) {
  // The polynomial is rebuilt on each call from the key, vault id, m and n, so shares given out at
  // different times fit together only if these inputs stay the same.
  ShamirPolynomials polynomials(vaultKey, m, n,
                                emergencyShareCoefficients(vaultKey, vaultId, m, n));
  ShamirShare share = polynomials.shareAt(x);
  return encryptEmergencyShare(contactPublicKey, ownKeyPair, share);
}

}  // namespace

// The keys and the key pair are references read after the first wait, so the caller must keep them
// alive and unwiped until the task ends.
platform::Task<nlohmann::json> EmergencyService::addContact(
    std::string token, const std::map<std::string, SecretBytes>& vaultKeys,
    std::string contactEmail, std::string contactPublicKey, int64_t n,
    const X25519KeyPair& ownKeyPair, std::optional<std::string> currentVaultId,
    const SecretBytes& currentVaultKey, int64_t m) {
  nlohmann::json contacts = co_await fetchContacts(token);
  checkContacts(contacts, m, n);
  // Counting starts at 1, since a Shamir polynomial at x = 0 yields the secret itself.
  const auto x = static_cast<int64_t>(contacts.size()) + 1;

  nlohmann::ordered_json body = {
      {"contactEmail", contactEmail},
      {"encryptedShare", sealedShareOf(currentVaultKey, currentVaultId.value_or(""), m, n, x,
                                       contactPublicKey, ownKeyPair)},
      {"threshold", m},
      {"n", n}};
  nlohmann::ordered_json vaultShares = nlohmann::ordered_json::array();
  if (currentVaultId) {
    for (const auto& [vaultId, key] : vaultKeys) {
      // The current vault's share already travels as encryptedShare, so only the other vaults are
      // listed here, with the same x.
      if (vaultId == *currentVaultId) continue;
      vaultShares.push_back(
          {{"vaultId", vaultId},
           {"encryptedShare", sealedShareOf(key, vaultId, m, n, x, contactPublicKey, ownKeyPair)}});
    }
  }
  if (!vaultShares.empty()) body["vaultShares"] = std::move(vaultShares);
  nlohmann::json answer = co_await send(platform::HttpMethod::post, "/api/emergency/contacts",
                                        std::move(token), std::move(body));
  auto data = answer.find("data");
  co_return data != answer.end() ? *data : nlohmann::json();
}

}  // namespace brimlode::sharing
