#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "cloud/cloud_api_client.h"
#include "platform/async/task.h"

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

}  // namespace brimlode::sharing
