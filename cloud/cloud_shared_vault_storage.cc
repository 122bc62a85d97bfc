// The own cloud's shared vaults: one file each under "/shared-vaults/" + id, whatever the user's
// own back-end is.
#include <nlohmann/json.hpp>

#include "cloud/cloud_answer.h"
#include "cloud/cloud_api_client.h"
#include "cloud/cloud_messages.h"
#include "core/records/exceptions.h"
#include "platform/uri_component.h"

namespace brimlode::cloud {

namespace {

std::string sharedVaultPath(const std::string& sharedVaultId) {
  return "/shared-vaults/" + platform::encodeUriComponent(sharedVaultId);
}

}  // namespace

platform::Task<std::optional<RemoteVaultMeta>> CloudApiClient::fetchSharedVaultMeta(
    std::string sharedVaultId) {
  requireSession();
  platform::HttpResponse response = co_await get(sharedVaultPath(sharedVaultId) + "/meta");
  if (response.status == 404) co_return std::nullopt;
  if (response.status == 403) {
    throw core::PellixCloudAccessRevokedException(cloudErrorMessage(response));
  }
  if (response.status != 200) throw core::PellixCloudException(cloudErrorMessage(response));
  co_return remoteVaultMetaOf(response);
}

platform::Task<std::optional<std::string>> CloudApiClient::downloadSharedVault(
    std::string sharedVaultId) {
  requireSession();
  platform::HttpResponse response = co_await get(sharedVaultPath(sharedVaultId));
  if (response.status == 404) co_return std::nullopt;
  if (response.status != 200) throw core::PellixCloudException(cloudErrorMessage(response));
  co_return response.bodyText();
}

platform::Task<void> CloudApiClient::uploadSharedVault(std::string sharedVaultId,
                                                       std::string fileText) {
  requireSession();
  nlohmann::ordered_json body = {{"data", std::move(fileText)}};
  platform::HttpResponse response = co_await put(sharedVaultPath(sharedVaultId), std::move(body));
  if (response.status == 200) co_return;
  nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
  // Only here does the rule apply that a member's edits wait for the owner's key rotation.
  if (response.status == 423 && textMember(answer, "code") == "KEY_ROTATION_OVERDUE") {
    throw core::PellixCloudKeyRotationOverdueException("KEY_ROTATION_OVERDUE");
  }
  throw core::PellixCloudException(cloudErrorMessage(response));
}

}  // namespace brimlode::cloud
