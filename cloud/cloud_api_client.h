#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/cloud_endpoint.h"
#include "cloud/request_retry.h"
#include "cloud/sync_backend.h"
#include "cloud/vault_manifest.h"
#include "platform/async/single_flight.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/http/http_client.h"
#include "platform/http/http_response.h"
#include "platform/secure_storage.h"

namespace brimlode::cloud {

// The session keys of the own cloud in the secure store, in the order in which they are deleted.
inline constexpr char kCloudTokenKey[] = "pellix_cloud_token";
inline constexpr char kCloudRefreshTokenKey[] = "pellix_cloud_refresh_token";
inline constexpr char kCloudEmailKey[] = "pellix_cloud_email";
inline constexpr char kCloudUserIdKey[] = "pellix_cloud_user_id";
inline constexpr char kCloudPendingEmailKey[] = "pellix_cloud_pending_email";

struct CloudApiClientDependencies {
  platform::SecureStorage& secureStorage;
  const platform::Clock& clock;
  platform::Timers& timers;
  CloudEndpoint endpoint{};
};

// The one client of the own cloud's REST API: the pinned HTTPS client, the session (tokens,
// account), the verbs with their time limit, retries and the one shared token refresh after a 401.
// HTTP error statuses come back as answers; the callers map them to their messages. No token ever
// reaches a log line or an exception text. As a SyncBackend it keeps the vault files under the
// API's vault paths (cloud_vault_storage.cc).
class CloudApiClient final : public SyncBackend {
 public:
  static constexpr std::chrono::milliseconds kRequestTimeLimit{30'000};

  explicit CloudApiClient(CloudApiClientDependencies dependencies);
  CloudApiClient(const CloudApiClient&) = delete;
  CloudApiClient& operator=(const CloudApiClient&) = delete;

  // {"Content-Type": "application/json"} and the bearer token when one is held.
  platform::HttpHeaders authHeaders() const;

  // The verbs on "https://" + host + "/api" + path, each attempt under 30 s. Writes retry
  // connection failures, reads also time-outs; a 401 with a refresh token held refreshes once and
  // sends again. get, put and del need a session (see requireSession); post does not, because
  // signing in goes through it.
  platform::Task<platform::HttpResponse> post(std::string path, nlohmann::ordered_json body);
  platform::Task<platform::HttpResponse> put(std::string path, nlohmann::ordered_json body);
  platform::Task<platform::HttpResponse> get(std::string path);
  platform::Task<platform::HttpResponse> del(std::string path);

  // GET "/auth/verify" with the read retries and no refresh.
  platform::Task<platform::HttpResponse> verifySession();

  // Runs the request; on a 401 with a refresh token held, refreshes and runs it once more.
  platform::Task<platform::HttpResponse> sendWithRefresh(RequestAttempt request);
  // One refresh shared by all callers. True when new tokens were taken; a refused refresh signs
  // out, an outage (no answer, 429, 5xx, an unreadable body) keeps the session.
  platform::Task<bool> refreshSession();

  // Restores the stored session and probes it. Throws PellixCloudException "Nicht angemeldet.
  // Bitte zuerst bei Pellix Cloud anmelden." with no token stored and "Sitzung abgelaufen. Bitte
  // erneut anmelden." when the server refuses it; network trouble leaves it signed in.
  platform::Task<void> loadSession();
  // Signs out on the server (failures ignored) and here; never fails.
  platform::Task<void> logout();

  // The account (cloud_account.cc). Passwords travel only in buffers that are wiped once sent.
  // Register (201) and sign in (200) take the account answer's tokens and user id; they keep the
  // write retries and never refresh, so a wrong password counts once at the server. Failures are
  // PellixCloudException with cloudErrorMessage under the login flag.
  platform::Task<void> registerAccount(std::string email, platform::SecretBytes password);
  platform::Task<void> login(std::string email, platform::SecretBytes password);
  // PUT "/auth/email"; the new address is stored lower-cased and trimmed, with the new tokens.
  platform::Task<void> changeEmail(platform::SecretBytes currentPassword, std::string newEmail);
  // One DELETE "/auth/account" (after a 401 one refresh and one more), then the local sign-out.
  platform::Task<void> deleteAccount(platform::SecretBytes password);

  // POST "/feedback" {"type", "text", "appVersion", "deviceInfo"} (cloud_feedback.cc); only 201
  // succeeds, any other answer is PellixCloudException with cloudErrorMessage. Needs a session.
  platform::Task<void> submitFeedback(std::string appVersion, std::string deviceInfo,
                                      std::string text, std::string type);

  // Throws PellixCloudException "Nicht bei Pellix Cloud angemeldet." without a session.
  void requireSession() const;
  bool isConnected() const override { return loggedIn_ && accessToken_.has_value(); }

  // SyncBackend: connect loads the stored session, disconnect signs out.
  platform::Task<void> connect() override;
  platform::Task<void> disconnect() override;
  platform::Task<core::SyncResult> sync(std::string localText,
                                        core::VaultSyncInfo localInfo) override;
  platform::Task<std::optional<RemoteVaultMeta>> fetchRemoteMeta() override;
  platform::Task<void> uploadVault(std::string fileText) override;
  platform::Task<std::optional<std::string>> downloadVault() override;
  platform::Task<std::vector<std::string>> listVaultIds() override;
  platform::Task<void> deleteVault() override;
  platform::Task<std::optional<std::string>> downloadRegistry() override;
  platform::Task<void> uploadRegistry(std::string text) override;

  // The per-entry format (cloud_entry_storage.cc). The manifest of the vault, none when the
  // server answers 404 {"code":"VAULT_NOT_V2"}; any other answer is SyncApiException.
  platform::Task<std::optional<VaultManifest>> fetchManifest(std::string vaultId);
  // POST {"entries", "settings" (when given), "finalize": true (the last batch only)}.
  platform::Task<V2BatchResult> uploadEntryBatch(std::string vaultId,
                                                 std::vector<V2EntryRecord> items, bool isLast,
                                                 std::optional<std::string> settings);

  // Shared vaults as one file each (cloud_shared_vault_storage.cc). A 403 on the meta is
  // PellixCloudAccessRevokedException; a 423 {"code":"KEY_ROTATION_OVERDUE"} on the upload is
  // PellixCloudKeyRotationOverdueException.
  platform::Task<std::optional<RemoteVaultMeta>> fetchSharedVaultMeta(std::string sharedVaultId);
  platform::Task<std::optional<std::string>> downloadSharedVault(std::string sharedVaultId);
  platform::Task<void> uploadSharedVault(std::string sharedVaultId, std::string fileText);

  bool isLoggedIn() const { return loggedIn_; }
  bool hasAccessToken() const { return accessToken_.has_value(); }
  // The bearer of the signed-in account, for the calls that carry it themselves (emergency
  // access); none while signed out or without a token.
  std::optional<std::string> signedInAccessToken() const {
    return isConnected() ? accessToken_ : std::nullopt;
  }
  bool hasRefreshToken() const { return refreshToken_.has_value(); }
  const std::optional<std::string>& email() const { return email_; }
  const std::optional<std::string>& userId() const { return userId_; }

  // The secure store's answer, never its failure: a failure is only logged.
  platform::Task<bool> secureWrite(std::string key, std::string value);
  platform::Task<void> secureDelete(std::string key);

  // "/vault" for "default", else "/vaults/" + id.
  static std::string vaultPath(const std::string& vaultId);

  const CloudEndpoint& endpoint() const { return endpoint_; }
  platform::HttpClient& httpClient() { return *http_; }

 private:
  enum class Retry { write, read };

  RequestAttempt attempt(platform::HttpMethod method, std::string path,
                         std::optional<std::string> body);
  platform::Task<platform::HttpResponse> sendOnce(platform::HttpMethod method, std::string path,
                                                  std::optional<std::string> body);
  platform::Task<platform::HttpResponse> send(Retry retry, platform::HttpMethod method,
                                              std::string path, std::optional<std::string> body);
  platform::Task<bool> runRefresh();
  // One request whose body is a secret: each attempt copies it into the request (whose buffer
  // the HTTP client wipes); the buffer itself goes with the last attempt.
  RequestAttempt secretAttempt(platform::HttpMethod method, std::string path,
                               std::shared_ptr<const platform::SecretBytes> body);
  platform::Task<platform::HttpResponse> sendSecretOnce(
      platform::HttpMethod method, std::string path,
      std::shared_ptr<const platform::SecretBytes> body);
  platform::Task<void> signInWith(std::string path, int successStatus, std::string email,
                                  platform::SecretBytes password);
  // Takes a refresh token of an answer ("refreshToken" as text or {"token"}) when it has one.
  platform::Task<void> takeRefreshToken(const nlohmann::json& answer);
  platform::Task<void> signOutLocally();
  platform::Task<std::optional<std::string>> secureRead(std::string key);

  platform::SecureStorage& secureStorage_;
  const platform::Clock& clock_;
  platform::Timers& timers_;
  CloudEndpoint endpoint_;
  std::unique_ptr<platform::HttpClient> http_;
  std::optional<std::string> accessToken_;
  std::optional<std::string> refreshToken_;
  std::optional<std::string> email_;
  std::optional<std::string> userId_;
  bool loggedIn_ = false;
  platform::SingleFlight<bool> refresh_;
};

// A PATCH request through the given client, under the 30 s limit.
platform::Task<platform::HttpResponse> httpPatch(platform::HttpClient& client, std::string url,
                                                 platform::HttpHeaders headers, std::string body);

}  // namespace brimlode::cloud
