#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cloud/cloud_endpoint.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/http/http_client.h"
#include "platform/http/http_request.h"
#include "platform/preferences.h"
#include "platform/secret_bytes.h"
#include "sharing/x25519_key_pair.h"

namespace brimlode::sharing {

// The user's emergency settings as the server keeps them.
struct EmergencySettings {
  std::optional<std::string> publicKey;  // base64 of the 32-byte X25519 public key
  // The encrypted private key as the server sent it; read as an EncryptedKeypairBlob where it is
  // opened, so that a damaged one is told apart from a wrong password there.
  std::optional<nlohmann::json> encryptedPrivateKey;
  int64_t waitHours = 48;
};

// The client of the emergency part of the cloud API. Every request goes to the API origin with
// exactly the headers "Authorization" ("Bearer " + the token given) and "Content-Type"
// ("application/json"), within the transport's time limit, without refresh or retry; its answer
// passes parseEmergencyResponse and its failures runEmergencyRequest. Each screen makes its own.
class EmergencyService {
 public:
  // The preferences keep the user's emergency public key.
  EmergencyService(std::unique_ptr<platform::HttpClient> client, platform::Preferences& preferences,
                   std::string apiOrigin);
  // Over a new pinned client of the cloud API's host.
  static std::unique_ptr<EmergencyService> create(const cloud::CloudEndpoint& endpoint,
                                                  platform::Timers& timers,
                                                  platform::Preferences& preferences);
  EmergencyService(const EmergencyService&) = delete;
  EmergencyService& operator=(const EmergencyService&) = delete;

  // Closes the HTTP client; requests in flight fail.
  void close();
  platform::Preferences& preferences() const { return preferences_; }

  // The list under data."contacts" (missing: empty), each contact an object.
  platform::Task<nlohmann::json> fetchContacts(std::string token);
  platform::Task<void> removeContact(std::string token, std::string contactId);
  platform::Task<EmergencySettings> fetchSettings(std::string token);
  platform::Task<void> updateSettings(std::string token, nlohmann::ordered_json fields);
  // platform::ArgumentError "waitHours must be 24..168" without a request for other hours.
  platform::Task<void> setWaitHours(std::string token, int64_t hours);
  // data."publicKey" of the user with that e-mail; none when absent or null.
  platform::Task<std::optional<std::string>> fetchPublicKey(std::string token, std::string email);
  // Gives data."revokedContacts" (0 when absent); then the kept public key is forgotten.
  platform::Task<int64_t> resetKeypair(std::string token);
  platform::Task<nlohmann::json> requestRecovery(std::string token);
  // GET "/api/emergency/invitations": the list under data."invitations" (missing: empty), each
  // invitation an object.
  platform::Task<nlohmann::json> fetchInvitations(std::string token);
  platform::Task<nlohmann::json> fetchRecoveryStatus(std::string token, std::string requestId);

  // Adds a contact with its share of the current vault key and, with a current vault id, of
  // every other key of the map: fetches the contacts; EmergencyServiceException "Alle
  // Share-Slots sind bereits vergeben." when N or more are active, "Ungültige Threshold/N." when
  // active contacts hold another M or N. The share goes to x = 1 + the number of listed contacts
  // (revoked ones included, so that no x is handed out twice); the polynomial of each key is
  // derived from the key, its vault id, M and N (emergencyShareCoefficients), so that the shares
  // of all contacts fit together. Gives the object under "data". Shares are wiped on every path.
  // The key map, the pair and the current key are the caller's and must outlive the call.
  platform::Task<nlohmann::json> addContact(
      std::string token, const std::map<std::string, platform::SecretBytes>& vaultKeys,
      std::string contactEmail, std::string contactPublicKey, int64_t n,
      const X25519KeyPair& ownKeyPair, std::optional<std::string> currentVaultId,
      const platform::SecretBytes& currentVaultKey, int64_t m);

 private:
  // One request; gives the answer object that parseEmergencyResponse accepted.
  platform::Task<nlohmann::json> send(platform::HttpMethod method, std::string path,
                                      std::string token,
                                      std::optional<nlohmann::ordered_json> body = std::nullopt);

  std::unique_ptr<platform::HttpClient> client_;
  platform::Preferences& preferences_;
  std::string apiOrigin_;
};

// The preference that keeps the user's emergency public key.
inline constexpr char kEmergencyPublicKeyPreference[] = "brimlode_emergency_public_key_v1";

}  // namespace brimlode::sharing
