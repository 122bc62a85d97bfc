#include "sharing/sharing_api.h"

#include <utility>

#include "cloud/cloud_messages.h"
#include "core/records/exceptions.h"
#include "platform/brimlode_exception.h"
#include "platform/uri_component.h"

namespace brimlode::sharing {

namespace {

std::string vaultSharingPath(const std::string& vaultId, const char* what) {
  return "/vaults/" + platform::encodeUriComponent(vaultId) + what;
}

void requireOk(const platform::HttpResponse& response) {
  if (response.status != 200) {
    throw core::PellixCloudException(cloud::cloudStatusMessage(response.status, false));
  }
}

}  // namespace

platform::Task<nlohmann::json> fetchVaultMembers(cloud::CloudApiClient& client,
                                                 std::string vaultId) {
  client.requireSession();
  platform::HttpResponse response = co_await client.get(vaultSharingPath(vaultId, "/members"));
  requireOk(response);
  nlohmann::json answer = nlohmann::json::parse(response.bodyText(), nullptr, false);
  if (answer.is_discarded()) throw platform::FormatError("Members answer: no JSON");
  co_return answer;
}

platform::Task<void> uploadRotatedKey(cloud::CloudApiClient& client, std::string encryptedBlob,
                                      std::string ephemeralPublicKey,
                                      nlohmann::ordered_json memberWrappedKeys,
                                      std::string vaultId) {
  client.requireSession();
  nlohmann::ordered_json body;
  body["encryptedBlob"] = std::move(encryptedBlob);
  body["ephemeralPublicKey"] = std::move(ephemeralPublicKey);
  body["memberWrappedKeys"] = std::move(memberWrappedKeys);
  platform::HttpResponse response =
      co_await client.post(vaultSharingPath(vaultId, "/rotate-key"), std::move(body));
  requireOk(response);
}

}  // namespace brimlode::sharing
