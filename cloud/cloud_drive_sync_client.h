#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/single_flight_guard.h"
#include "cloud/sync_backend.h"
#include "cloud/uri_text.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/http/http_client.h"
#include "platform/http/http_response.h"
#include "platform/secure_storage.h"

namespace brimlode::cloud {

struct CloudDriveDependencies {
  platform::SecureStorage& secureStorage;
  const platform::Clock& clock;
  platform::Timers& timers;
  // PEM roots trusted in place of the system's; empty: the system's roots.
  std::string rootCertificatesPem{};
};

// How a drive client names itself: its secure-storage keys and the guard's text.
struct CloudDriveNames {
  std::string accessTokenKey;
  std::string refreshTokenKey;
  // "Nicht mit <drive> verbunden."
  std::string notConnected;
};

// What the three cloud-drive clients share: the tokens in memory and in the secure store, the
// connected flag, one HTTPS client of their own (system roots, never a proxy, 30 s per send), the
// bearer header, the authorised request that refreshes once after a 401, the operation retry and
// the one shared token refresh. No token, code or verifier reaches a log line or an error text.
class CloudDriveSyncClient : public SyncBackend {
 public:
  static constexpr std::chrono::milliseconds kRequestTimeLimit{30'000};
  static constexpr char kRenewalFailed[] =
      "Token-Erneuerung fehlgeschlagen. Bitte erneut anmelden.";

  bool isConnected() const override { return connected_ && accessToken_.has_value(); }
  platform::Task<core::SyncResult> sync(std::string localText,
                                        core::VaultSyncInfo localInfo) override;

  // The provider's authorize address for this sign-in.
  virtual std::string authorizeUrl(const std::string& verifier, const std::string& state) const = 0;
  // Trades the callback's code for tokens; on success the client holds and has stored them and
  // is connected.
  virtual platform::Task<void> exchangeCode(std::string code, std::string verifier) = 0;
  // refreshAccessToken through the guard: overlapping callers share one refresh.
  platform::Task<void> refreshToken();

  // The secure store's accesses: a failure is logged (by key, never by value) and passed over.
  platform::Task<void> writeToken(std::string key, std::string value);
  platform::Task<std::optional<std::string>> readToken(std::string key);
  platform::Task<void> deleteToken(std::string key);

  bool hasRefreshToken() const { return refreshToken_.has_value(); }
  const CloudDriveNames& names() const { return names_; }

 protected:
  CloudDriveSyncClient(CloudDriveDependencies dependencies, CloudDriveNames names);

  virtual platform::Task<void> refreshAccessToken() = 0;
  // Throws the drive's own exception with the message.
  [[noreturn]] virtual void fail(const std::string& message) const = 0;

  // The guard of every vault and registry operation.
  void requireConnected() const;
  // The request as it is, and with the bearer header.
  platform::Task<platform::HttpResponse> send(platform::HttpRequest request);
  platform::Task<platform::HttpResponse> sendWithBearer(platform::HttpRequest request);
  // With the bearer header; a 401 with a refresh token held refreshes and sends once more.
  platform::Task<platform::HttpResponse> sendAuthorised(platform::HttpRequest request);
  // What an operation with retry does on a 401: the renewal text in the retried run, else a
  // refresh, after which the operation runs once more.
  platform::Task<void> renewForRetry(bool retried);
  // A form-encoded POST to a token endpoint, without bearer.
  platform::Task<platform::HttpResponse> postForm(std::string url, const FormFields& fields);

  // The answer of a code exchange: "Token-Austausch fehlgeschlagen (HTTP " + status + ")." for
  // another status than 200; the access token is required, the refresh token taken when one came.
  platform::Task<void> takeExchangedTokens(const platform::HttpResponse& response);
  // The answer of a refresh: another status than 200 or no access token ends the connection with
  // the renewal text, the tokens kept. A new refresh token replaces the held one only where the
  // provider rotates them.
  platform::Task<void> takeRefreshedTokens(const platform::HttpResponse& response,
                                           bool takesNewRefreshToken);
  // Loads both tokens from the store; neither there: fails with the message.
  platform::Task<void> loadStoredTokens(const std::string& notAuthorised);
  // Tokens gone here and in the store, not connected.
  platform::Task<void> forgetTokens();
  // "Kein Refresh-Token vorhanden. Bitte erneut anmelden." without a refresh token.
  const std::string& requireRefreshToken() const;

  std::optional<std::string> accessToken_;
  std::optional<std::string> refreshToken_;
  bool connected_ = false;

 private:
  platform::SecureStorage& secureStorage_;
  CloudDriveNames names_;
  std::unique_ptr<platform::HttpClient> http_;
  SingleFlightGuard refreshGuard_;
};

// The ending of a vault file's name; the registry is "vaults.json".
inline constexpr char kVaultFileSuffix[] = ".brimlode";
// The vault id of a listed file name: the name with every ".brimlode" removed.
std::string vaultIdOfFileName(std::string name);
// The text of a JSON member, "" when it is missing or no text.
std::string jsonText(const nlohmann::json& body, const char* name);
// The answer's body as JSON; an unreadable one is the parser's format error.
nlohmann::json jsonBodyOf(const platform::HttpResponse& response);
// The remote meta of a downloaded vault file: its sync block, or the given time with an empty
// checksum and device id when the text is no vault file.
RemoteVaultMeta remoteMetaOf(const std::string& fileText, int64_t fallbackLastModified);
// A date text in ms since the epoch; 0 when it is missing or unreadable.
int64_t isoMillis(const std::string& text);

}  // namespace brimlode::cloud
