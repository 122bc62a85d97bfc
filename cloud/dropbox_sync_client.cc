/*
 * Signs in to Dropbox by OAuth with PKCE and sends the authorised RPC calls. The user opens
 * authorizeUrl(), the redirect goes to the relay page, and exchangeCode() trades the returned code
 * and the same verifier for tokens. connect() later loads the stored tokens and tries them out,
 * while disconnect() revokes and forgets them. Token requests go through postForm(), account calls
 * through rpc().
 */
#include "cloud/dropbox_sync_client.h"

#include <utility>

#include "cloud/oauth_pkce.h"
#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("DropboxSyncClient");
  return log;
}

}  // namespace

DropboxSyncClient::DropboxSyncClient(CloudDriveDependencies dependencies, DropboxSettings settings,
                                     std::string relayHost)
    : CloudDriveSyncClient(std::move(dependencies),
                           {.accessTokenKey = kDropboxAccessTokenKey,
                            .refreshTokenKey = kDropboxRefreshTokenKey,
                            .notConnected = "Nicht mit Dropbox verbunden."}),
      settings_(std::move(settings)),
      relayHost_(std::move(relayHost)) {}

// Gives failures this back-end's own exception type. It has to throw, since it is declared
// noreturn and callers go on as if it never comes back.
void DropboxSyncClient::fail(const std::string& message) const {
  throw core::DropboxSyncException(message);
}

std::string DropboxSyncClient::redirectUri() const {
  return "https://" + relayHost_ + "/oauth/dropbox";
}

// Only the challenge derived from the verifier goes into the address; the verifier itself is held
// back for exchangeCode(). "offline" asks for a refresh token besides the short-lived access
// token.
std::string DropboxSyncClient::authorizeUrl(const std::string& verifier,
                                            const std::string& state) const {
  return settings_.authorizeBase + "/oauth2/authorize?" +
         encodeForm({{"client_id", settings_.appKey},
                     {"response_type", "code"},
                     {"redirect_uri", redirectUri()},
                     {"code_challenge", pkceChallenge(verifier)},
                     {"code_challenge_method", "S256"},
                     {"token_access_type", "offline"},
                     {"state", state}});
}

// redirect_uri must match the one in authorizeUrl(), or the provider refuses the code; both take
// it from redirectUri(). No client secret is sent: the verifier ties the exchange to the sign-in.
platform::Task<void> DropboxSyncClient::exchangeCode(std::string code, std::string verifier) {
  FormFields fields = {{"code", std::move(code)},
                       {"grant_type", "authorization_code"},
                       {"client_id", settings_.appKey},
                       {"code_verifier", std::move(verifier)},
                       {"redirect_uri", redirectUri()}};
  platform::HttpResponse response = co_await postForm(settings_.apiBase + "/oauth2/token", fields);
  co_await takeExchangedTokens(response);
}

platform::Task<void> DropboxSyncClient::refreshAccessToken() {
  FormFields fields = {{"grant_type", "refresh_token"},
                       {"refresh_token", requireRefreshToken()},
                       {"client_id", settings_.appKey}};
  platform::HttpResponse response = co_await postForm(settings_.apiBase + "/oauth2/token", fields);
  co_await takeRefreshedTokens(response, false);
}

platform::Task<void> DropboxSyncClient::connect() {
  co_await loadStoredTokens("Nicht mit Dropbox verbunden. Bitte zuerst autorisieren.");
  // Set before the probe, so a probe that fails, for instance while offline, still leaves the
  // client connected.
  connected_ = true;
  // Without a refresh token a 401 could not be repaired, so there is nothing to gain from probing.
  if (!refreshToken_) co_return;
  try {
    platform::HttpResponse probe = co_await rpc("/users/get_current_account");
    if (probe.status == 401) co_await refreshToken();
  } catch (...) {
    logger().info("account probe failed: " + platform::describeException(std::current_exception()));
  }
}

platform::Task<void> DropboxSyncClient::disconnect() {
  if (accessToken_) {
    try {
      co_await rpc("/auth/token/revoke");
    } catch (...) {
      logger().info("token revocation failed; signing out here anyway");
    }
  }
  // Outside the try and the if, so the local tokens are dropped even when revocation failed or
  // there was no access token to revoke.
  co_await forgetTokens();
}

platform::Task<platform::HttpResponse> DropboxSyncClient::rpc(
    std::string path, std::optional<nlohmann::ordered_json> argument) {
  // An absent argument has to give an empty body, not the JSON text "null". The path brings its
  // own leading slash: "/auth/token/revoke" goes to apiBase + "/2/auth/token/revoke".
  std::string body = argument ? argument->dump() : "";
  platform::HttpRequest request{.method = platform::HttpMethod::post,
                                .url = settings_.apiBase + "/2" + path,
                                .headers = {{"Content-Type", "application/json"}},
                                .body = {body.begin(), body.end()}};
  platform::HttpResponse response = co_await sendAuthorised(std::move(request));
  co_return response;
}

}  // namespace brimlode::cloud
