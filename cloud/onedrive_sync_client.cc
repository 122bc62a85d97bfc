/*
 * Signs in to OneDrive with an OAuth authorization code and PKCE, and gives the storage operations
 * their authorised reads of Microsoft Graph. A sign-in starts with authorizeUrl, which sends out
 * only the challenge, and ends in exchangeCode, which redeems the returned code with the matching
 * verifier. Later sessions begin with connect, which loads the stored tokens and tests them
 * against the drive before it marks the client as connected. Tokens and the connected state live
 * in the base class. Failures found here leave through fail as a OneDriveSyncException, a type
 * that connect relies on.
 */
#include "cloud/onedrive_sync_client.h"

#include <utility>

#include "cloud/oauth_pkce.h"
#include "core/records/exceptions.h"

namespace brimlode::cloud {

namespace {

// The first scope limits access to the application's own folder; offline_access makes the service
// issue a refresh token, without which refreshAccessToken has nothing to send.
constexpr char kScope[] = "Files.ReadWrite.AppFolder offline_access";

}  // namespace

// The redirect address is built once, because authorizeUrl and exchangeCode must send the
// identical text: the service refuses a code redeemed with another redirect_uri.
OneDriveSyncClient::OneDriveSyncClient(CloudDriveDependencies dependencies,
                                       OneDriveSettings settings, std::string relayHost)
    : CloudDriveSyncClient(std::move(dependencies),
                           {.accessTokenKey = kOneDriveAccessTokenKey,
                            .refreshTokenKey = kOneDriveRefreshTokenKey,
                            .notConnected = "Nicht mit OneDrive verbunden."}),
      settings_(std::move(settings)),
      redirectUri_("https://" + relayHost + "/oauth/onedrive") {}

void OneDriveSyncClient::fail(const std::string& message) const {
  throw core::OneDriveSyncException(message);
}

std::string OneDriveSyncClient::authorizeUrl(const std::string& verifier,
                                             const std::string& state) const {
  return settings_.loginBase + "/common/oauth2/v2.0/authorize?" +
         encodeForm({{"client_id", settings_.clientId},
                     {"response_type", "code"},
                     {"redirect_uri", redirectUri_},
                     {"scope", kScope},
                     {"code_challenge", pkceChallenge(verifier)},
                     {"code_challenge_method", "S256"},
                     {"state", state}});
}

// The verifier must be the one whose challenge went into authorizeUrl for this code, since the
// service hashes it and compares.
platform::Task<void> OneDriveSyncClient::exchangeCode(std::string code, std::string verifier) {
  FormFields fields = {{"client_id", settings_.clientId},      {"code", std::move(code)},
                       {"redirect_uri", redirectUri_},         {"grant_type", "authorization_code"},
                       {"code_verifier", std::move(verifier)}, {"scope", kScope}};
  platform::HttpResponse response =
      co_await postForm(settings_.loginBase + "/common/oauth2/v2.0/token", fields);
  co_await takeExchangedTokens(response);
}

platform::Task<void> OneDriveSyncClient::refreshAccessToken() {
  FormFields fields = {{"client_id", settings_.clientId},
                       {"refresh_token", requireRefreshToken()},
                       {"grant_type", "refresh_token"},
                       {"scope", kScope}};
  platform::HttpResponse response =
      co_await postForm(settings_.loginBase + "/common/oauth2/v2.0/token", fields);
  co_await takeRefreshedTokens(response, true);
}

// A 401 with a refresh token at hand leads to a renewal, and if that succeeds the probe has passed
// without a second GET. A 401 without one falls into the second branch and fails like any other
// status.
platform::Task<void> OneDriveSyncClient::probe() {
  platform::HttpResponse response = co_await graphGet("/me/drive");
  if (response.status == 401 && refreshToken_) {
    co_await refreshToken();
  } else if (response.status != 200) {
    fail("OneDrive-Verbindung fehlgeschlagen (Status: " + std::to_string(response.status) + ").");
  }
}

platform::Task<void> OneDriveSyncClient::connect() {
  co_await loadStoredTokens("Nicht mit OneDrive verbunden. Bitte zuerst autorisieren.");
  bool reached = true;
  try {
    // A OneDriveSyncException goes on unchanged, so that its message with the status survives.
    // Every other exception of the probe turns into the message about the unreachable server.
    // Loading the tokens stays outside the try, so its failures are not reworded.
    co_await probe();
  } catch (const core::OneDriveSyncException&) {
    throw;
  } catch (...) {
    reached = false;
  }
  if (!reached) fail("Microsoft-Server nicht erreichbar. Bitte Internetverbindung prüfen.");
  // Comes last, since each failure above throws before it.
  connected_ = true;
}

platform::Task<void> OneDriveSyncClient::disconnect() { co_await forgetTokens(); }

// The path has to begin with "/", as it is appended directly to the version. Error statuses are
// returned, not thrown.
platform::Task<platform::HttpResponse> OneDriveSyncClient::graphGet(std::string path) {
  platform::HttpRequest request{.url = settings_.graphBase + "/v1.0" + path};
  platform::HttpResponse response = co_await sendAuthorised(std::move(request));
  co_return response;
}

}  // namespace brimlode::cloud
