#include "cloud/cloud_drive_sync_client.h"

#include <utility>

#include "cloud/secure_texts.h"
#include "core/envelope/vault_file.h"
#include "platform/brimlode_exception.h"
#include "platform/date_time.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("CloudDriveSyncClient");
  return log;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

void setBearer(platform::HttpRequest& request, const std::optional<std::string>& token) {
  std::erase_if(request.headers,
                [](const auto& header) { return header.first == "Authorization"; });
  request.headers.emplace_back("Authorization", "Bearer " + token.value_or(""));
}

}  // namespace

CloudDriveSyncClient::CloudDriveSyncClient(CloudDriveDependencies dependencies,
                                           CloudDriveNames names)
    : SyncBackend(dependencies.clock),
      secureStorage_(dependencies.secureStorage),
      names_(std::move(names)),
      http_(std::make_unique<platform::HttpClient>(
          dependencies.timers, platform::HttpClientTrust{.rootCertificatesPem = std::move(
                                                             dependencies.rootCertificatesPem)})) {}

platform::Task<core::SyncResult> CloudDriveSyncClient::sync(std::string localText,
                                                            core::VaultSyncInfo localInfo) {
  requireConnected();
  core::SyncResult result = co_await syncRound(std::move(localText), std::move(localInfo));
  co_return result;
}

void CloudDriveSyncClient::requireConnected() const {
  if (!isConnected()) fail(names_.notConnected);
}

platform::Task<void> CloudDriveSyncClient::refreshToken() {
  co_await refreshGuard_.run([this] { return refreshAccessToken(); });
}

platform::Task<void> CloudDriveSyncClient::writeToken(std::string key, std::string value) {
  co_await writeSecureText(secureStorage_, std::move(key), std::move(value), logger());
}

platform::Task<std::optional<std::string>> CloudDriveSyncClient::readToken(std::string key) {
  std::optional<std::string> value =
      co_await readSecureText(secureStorage_, std::move(key), logger());
  co_return value;
}

platform::Task<void> CloudDriveSyncClient::deleteToken(std::string key) {
  co_await deleteSecureText(secureStorage_, std::move(key), logger());
}

platform::Task<platform::HttpResponse> CloudDriveSyncClient::send(platform::HttpRequest request) {
  request.timeLimit = kRequestTimeLimit;
  platform::HttpResponse response = co_await http_->send(std::move(request));
  co_return response;
}

platform::Task<platform::HttpResponse> CloudDriveSyncClient::sendWithBearer(
    platform::HttpRequest request) {
  setBearer(request, accessToken_);
  platform::HttpResponse response = co_await send(std::move(request));
  co_return response;
}

platform::Task<platform::HttpResponse> CloudDriveSyncClient::sendAuthorised(
    platform::HttpRequest request) {
  platform::HttpResponse first = co_await sendWithBearer(request);
  if (first.status != 401 || !refreshToken_) co_return first;
  co_await refreshToken();
  platform::HttpResponse second = co_await sendWithBearer(std::move(request));
  co_return second;
}

platform::Task<void> CloudDriveSyncClient::renewForRetry(bool retried) {
  if (retried) fail(kRenewalFailed);
  co_await refreshToken();
}

platform::Task<platform::HttpResponse> CloudDriveSyncClient::postForm(std::string url,
                                                                      const FormFields& fields) {
  platform::HttpRequest request{.method = platform::HttpMethod::post,
                                .url = std::move(url),
                                .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                                .body = bytesOf(encodeForm(fields))};
  platform::HttpResponse response = co_await send(std::move(request));
  co_return response;
}

platform::Task<void> CloudDriveSyncClient::takeExchangedTokens(
    const platform::HttpResponse& response) {
  if (response.status != 200) {
    fail("Token-Austausch fehlgeschlagen (HTTP " + std::to_string(response.status) + ").");
  }
  nlohmann::json body = jsonBodyOf(response);
  std::string access = jsonText(body, "access_token");
  if (access.empty()) throw platform::FormatError("Antwort ohne Zugriffstoken.");
  std::string refresh = jsonText(body, "refresh_token");
  accessToken_ = access;
  if (!refresh.empty()) refreshToken_ = refresh;
  connected_ = true;
  co_await writeToken(names_.accessTokenKey, std::move(access));
  if (!refresh.empty()) co_await writeToken(names_.refreshTokenKey, std::move(refresh));
}

platform::Task<void> CloudDriveSyncClient::takeRefreshedTokens(
    const platform::HttpResponse& response, bool takesNewRefreshToken) {
  nlohmann::json body;
  if (response.status == 200) body = nlohmann::json::parse(response.body, nullptr, false);
  std::string access = jsonText(body, "access_token");
  if (response.status != 200 || access.empty()) {
    connected_ = false;
    logger().info("token refresh refused: status " + std::to_string(response.status));
    fail(kRenewalFailed);
  }
  if (takesNewRefreshToken) {
    std::string refresh = jsonText(body, "refresh_token");
    if (!refresh.empty()) {
      refreshToken_ = refresh;
      co_await writeToken(names_.refreshTokenKey, std::move(refresh));
    }
  }
  accessToken_ = access;
  co_await writeToken(names_.accessTokenKey, std::move(access));
}

platform::Task<void> CloudDriveSyncClient::loadStoredTokens(const std::string& notAuthorised) {
  accessToken_ = co_await readToken(names_.accessTokenKey);
  refreshToken_ = co_await readToken(names_.refreshTokenKey);
  if (!accessToken_ && !refreshToken_) fail(notAuthorised);
}

platform::Task<void> CloudDriveSyncClient::forgetTokens() {
  accessToken_.reset();
  refreshToken_.reset();
  connected_ = false;
  co_await deleteToken(names_.accessTokenKey);
  co_await deleteToken(names_.refreshTokenKey);
}

const std::string& CloudDriveSyncClient::requireRefreshToken() const {
  if (!refreshToken_) fail("Kein Refresh-Token vorhanden. Bitte erneut anmelden.");
  return *refreshToken_;
}

std::string vaultIdOfFileName(std::string name) {
  const std::string suffix = kVaultFileSuffix;
  for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix)) {
    name.erase(at, suffix.size());
  }
  return name;
}

std::string jsonText(const nlohmann::json& body, const char* name) {
  if (body.is_object() && body.contains(name) && body[name].is_string()) {
    return body[name].get<std::string>();
  }
  return "";
}

nlohmann::json jsonBodyOf(const platform::HttpResponse& response) {
  nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_discarded()) throw platform::FormatError("Antwort ist kein gültiges JSON.");
  return body;
}

RemoteVaultMeta remoteMetaOf(const std::string& fileText, int64_t fallbackLastModified) {
  try {
    core::VaultFile file = core::VaultFile::fromJsonText(fileText);
    return {.lastModified = file.sync.lastModified,
            .checksum = file.sync.checksum,
            .deviceId = file.sync.deviceId};
  } catch (const std::exception&) {
    return {.lastModified = fallbackLastModified};
  }
}

int64_t isoMillis(const std::string& text) {
  std::optional<platform::DateTime> date = platform::DateTime::parseIso8601(text);
  return date ? date->millisSinceEpoch() : 0;
}

}  // namespace brimlode::cloud
