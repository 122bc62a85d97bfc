#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_api_client.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"

namespace brimlode::sharing {

// The sharing calls of the own cloud. Each needs a session (PellixCloudException "Nicht bei
// Pellix Cloud angemeldet." at once without one); a status other than 200 raises
// PellixCloudException with the status message of the cloud's table. Ids are percent-encoded as
// one path segment.

// "/vaults/" + vault id + "/members": the decoded JSON answer (platform::FormatError when the
// body is no JSON).
platform::Task<nlohmann::json> fetchVaultMembers(cloud::CloudApiClient& client,
                                                 std::string vaultId);

// POST "/vaults/" + vault id + "/rotate-key" with {"encryptedBlob", "ephemeralPublicKey",
// "memberWrappedKeys"}.
platform::Task<void> uploadRotatedKey(cloud::CloudApiClient& client, std::string encryptedBlob,
                                      std::string ephemeralPublicKey,
                                      nlohmann::ordered_json memberWrappedKeys,
                                      std::string vaultId);

// Invitations.

// The vault key of a new invitation sealed under the code's key, as the cloud keeps it.
struct WrappedInvitationKey {
  std::string wrappedVaultKey;
  std::string wrappingIv;
  std::string wrappingTag;
};

// The Argon2id parameters of the joining user's new password key, sent with an accept.
struct AcceptedKdf {
  std::string salt;
  int64_t memory = 0;
  int64_t iterations = 0;
  int64_t parallelism = 0;
};

// GET "/invitations/pending": the objects of "invitations" (none: an empty list; elements that
// are no object are left out).
platform::Task<std::vector<nlohmann::json>> fetchPendingInvitations(cloud::CloudApiClient& client);

// Firm vaults.

// What the cloud answers to a new firm vault.
struct CreatedFirmVault {
  std::string shareKey;
  std::string vaultName;
};

// POST "/vaults/firm" with {"name", "wrappedVaultKey", "wrappingIv", "wrappingTag"}; 201 gives
// "shareKey" and "vaultName" (PellixCloudException "Ungültige Antwort vom Server." when either
// is no text).
platform::Task<CreatedFirmVault> createFirmVault(cloud::CloudApiClient& client, std::string name,
                                                 WrappedInvitationKey key);

// GET "/shared-vaults": the objects of "sharedVaults" (elements that are no object are left
// out). A 200 whose body holds no list there is PellixCloudException "Ungültige Antwort vom
// Server.", never an empty list: every vault missing from the list would count as withdrawn.
platform::Task<std::vector<nlohmann::json>> fetchSharedVaults(cloud::CloudApiClient& client);

// POST "/vaults/" + vault id + "/share" with {"email", "role": "editor", "wrappedVaultKey",
// "wrappingIv", "wrappingTag", "codeHash", "vaultName"}; 201 gives the decoded answer.
platform::Task<nlohmann::json> shareVault(cloud::CloudApiClient& client, std::string codeHash,
                                          std::string email, std::string vaultId,
                                          std::string vaultName, WrappedInvitationKey key);

// POST "/invitations/accept" with {"invitationId", "shareKey", "codeHash", "wrappedVaultKey",
// "wrappingIv", "wrappingTag", "kdf", "memberPublicKey" (only when given)}, the KDF numbers as
// JSON integers; gives the decoded answer (an object, else empty).
platform::Task<nlohmann::json> acceptInvitation(cloud::CloudApiClient& client, std::string codeHash,
                                                std::string invitationId, AcceptedKdf kdf,
                                                std::optional<std::string> memberPublicKey,
                                                std::string shareKey, WrappedInvitationKey key);

// POST "/invitations/" + invitation id + "/reject" with {"shareKey"}.
platform::Task<void> rejectInvitation(cloud::CloudApiClient& client, std::string invitationId,
                                      std::string shareKey);

// DELETE "/vaults/" + vault id + "/invitations/" + invitation id.
platform::Task<void> revokeInvitation(cloud::CloudApiClient& client, std::string vaultId,
                                      std::string invitationId);

// DELETE "/vaults/" + vault id + "/members/" + user id.
platform::Task<void> removeVaultMember(cloud::CloudApiClient& client, std::string vaultId,
                                       std::string userId);

// The invitation e-mail of providers other than the own cloud: POST "/send-invite-email" with
// {"email", "vaultName", "senderEmail" (null when none)} on a fresh pinned client of the
// endpoint, without authorisation, under 30 s. True on 200; false on any other status and on
// every failure, which is never thrown.
platform::Task<bool> sendInviteEmail(const cloud::CloudEndpoint& endpoint, platform::Timers& timers,
                                     std::string email, std::optional<std::string> senderEmail,
                                     std::string vaultName);

}  // namespace brimlode::sharing
