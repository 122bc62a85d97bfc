/*
 * Signs in to Google Drive by OAuth with PKCE and sends authorised reads to the Drive API.
 * authorizeUrl() starts the sign-in, and exchangeCode() finishes it with the code and the same
 * verifier. connect() loads the stored tokens and probes the account through driveGet();
 * disconnect() revokes the access token and drops the tokens together with the file ids remembered
 * for the account.
 */
#include "cloud/gdrive_sync_client.h"

#include <utility>

#include "cloud/oauth_pkce.h"
#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("GDriveSyncClient");
  return log;
}

// Limits access to the hidden folder that Drive keeps for this app; the user's other files stay
// out of reach.
constexpr char kAppDataScope[] = "https://www.googleapis.com/auth/drive.appdata";

}  // namespace

// The dependencies are copied into the base class, not moved, because clock_ is initialised after
// it and still reads them.
GDriveSyncClient::GDriveSyncClient(CloudDriveDependencies dependencies,
                                   GoogleDriveSettings settings, std::string relayHost)
    : CloudDriveSyncClient(dependencies, {.accessTokenKey = kGDriveAccessTokenKey,
                                          .refreshTokenKey = kGDriveRefreshTokenKey,
                                          .notConnected = "Nicht mit Google Drive verbunden."}),
      settings_(std::move(settings)),
      relayHost_(std::move(relayHost)),
      clock_(dependencies.clock) {}

// Must throw on every path, as it is declared noreturn.
void GDriveSyncClient::fail(const std::string& message) const {
  throw core::GDriveSyncException(message);
}

std::string GDriveSyncClient::redirectUri() const {
  return "https://" + relayHost_ + "/oauth/gdrive";
}

// "offline" asks for a refresh token, and "consent" shows the consent page again, since Google
// otherwise tends to leave that token out when the user has already agreed once. The address
// carries only the challenge, not the verifier.
std::string GDriveSyncClient::authorizeUrl(const std::string& verifier,
                                           const std::string& state) const {
  return settings_.authorizeBase + "/o/oauth2/v2/auth?" +
         encodeForm({{"client_id", settings_.clientId},
                     {"response_type", "code"},
                     {"redirect_uri", redirectUri()},
                     {"code_challenge", pkceChallenge(verifier)},
                     {"code_challenge_method", "S256"},
                     {"scope", kAppDataScope},
                     {"access_type", "offline"},
                     {"prompt", "consent"},
                     {"state", state}});
}

// The code is bound to the redirect address it was issued for, so redirect_uri comes from the same
// redirectUri() that authorizeUrl() uses.
platform::Task<void> GDriveSyncClient::exchangeCode(std::string code, std::string verifier) {
  FormFields fields = {{"code", std::move(code)},
                       {"client_id", settings_.clientId},
                       {"code_verifier", std::move(verifier)},
                       {"redirect_uri", redirectUri()},
                       {"grant_type", "authorization_code"}};
  platform::HttpResponse response = co_await postForm(settings_.tokenBase + "/token", fields);
  co_await takeExchangedTokens(response);
}

platform::Task<void> GDriveSyncClient::refreshAccessToken() {
  FormFields fields = {{"client_id", settings_.clientId},
                       {"refresh_token", requireRefreshToken()},
                       {"grant_type", "refresh_token"}};
  platform::HttpResponse response = co_await postForm(settings_.tokenBase + "/token", fields);
  co_await takeRefreshedTokens(response, false);
}

platform::Task<void> GDriveSyncClient::connect() {
  co_await loadStoredTokens("Nicht mit Google Drive verbunden. Bitte zuerst autorisieren.");
  // Set before the probe, whose failure is only logged, so starting offline still leaves the
  // client connected.
  connected_ = true;
  try {
    platform::HttpResponse probe = co_await driveGet("/about?fields=user");
    // The probe runs even without a refresh token, but a 401 is then left as it is, since there is
    // nothing to renew with.
    if (probe.status == 401 && refreshToken_) co_await refreshToken();
  } catch (...) {
    logger().info("account probe failed: " + platform::describeException(std::current_exception()));
  }
}

platform::Task<void> GDriveSyncClient::disconnect() {
  // Without an access token there is nothing to revoke, and only the local cleanup below runs.
  if (accessToken_) {
    // The address holds the token: it goes into no log line and no error text.
    platform::HttpRequest request{
        .method = platform::HttpMethod::post,
        .url = settings_.revokeBase + "/revoke?token=" + encodeUriComponent(*accessToken_)};
    try {
      co_await send(std::move(request));
    } catch (...) {
      logger().info("token revocation failed; signing out here anyway");
    }
  }
  // The ids are valid only for the account signing out; kept, they would point later calls at
  // files the next account does not have.
  fileIds_.clear();
  // Another account may sign in next.
  registryId_.reset();
  co_await forgetTokens();
}

// The path begins with a slash and may bring its own query: "/about?fields=user" goes to driveBase
// + "/drive/v3/about?fields=user". It is appended as it stands, so callers have to encode the
// values in it.
platform::Task<platform::HttpResponse> GDriveSyncClient::driveGet(std::string path) {
  platform::HttpRequest request{.url = settings_.driveBase + "/drive/v3" + path};
  platform::HttpResponse response = co_await sendAuthorised(std::move(request));
  co_return response;
}

}  // namespace brimlode::cloud
