/*
 * Sends requests to the cloud API and keeps the session that authorises them. A verb goes through
 * send, which wraps single attempts in the write or read retries and hands the whole to
 * sendWithRefresh, where a 401 can lead to a token refresh and another run. The tokens live in
 * members and are mirrored in the secure store, whose failures are logged and not passed on. Each
 * attempt builds its headers anew, so a refreshed token takes effect on the next one. A session
 * has to be loaded or signed in before get, put and del.
 */
#include "cloud/cloud_api_client.h"

#include <utility>

#include "core/records/exceptions.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::cloud {

namespace {

const platform::Logger& logger() {
  static const platform::Logger log("CloudApiClient");
  return log;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A refresh token as the server gives it: a text, or an object whose "token" is the text.
std::optional<std::string> refreshTokenOf(const nlohmann::json& body) {
  // Without a usable token the result is empty, and runRefresh then keeps the refresh token it
  // has.
  if (!body.is_object() || !body.contains("refreshToken")) return std::nullopt;
  const nlohmann::json& value = body["refreshToken"];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object() && value.contains("token") && value["token"].is_string()) {
    return value["token"].get<std::string>();
  }
  return std::nullopt;
}

platform::HttpHeaders jsonContentType() { return {{"Content-Type", "application/json"}}; }

// What logout deletes; signOutLocally removes only the first two.
const char* kSessionKeys[] = {kCloudTokenKey, kCloudRefreshTokenKey, kCloudEmailKey,
                              kCloudUserIdKey, kCloudPendingEmailKey};

}  // namespace

// Members are initialised in the order of their declaration: http_ is built from endpoint_ and
// timers_, so it has to stay declared after both.
CloudApiClient::CloudApiClient(CloudApiClientDependencies dependencies)
    : SyncBackend(dependencies.clock),
      secureStorage_(dependencies.secureStorage),
      clock_(dependencies.clock),
      timers_(dependencies.timers),
      endpoint_(std::move(dependencies.endpoint)),
      http_(endpoint_.createClient(timers_)) {}

platform::HttpHeaders CloudApiClient::authHeaders() const {
  platform::HttpHeaders headers = jsonContentType();
  if (accessToken_) headers.emplace_back("Authorization", "Bearer " + *accessToken_);
  return headers;
}

void CloudApiClient::requireSession() const {
  if (!isConnected()) throw core::PellixCloudException("Nicht bei Pellix Cloud angemeldet.");
}

std::string CloudApiClient::vaultPath(const std::string& vaultId) {
  return vaultId == "default" ? "/vault" : "/vaults/" + vaultId;
}

platform::Task<platform::HttpResponse> CloudApiClient::sendOnce(platform::HttpMethod method,
                                                                std::string path,
                                                                std::optional<std::string> body) {
  // Built per attempt, because the token may have changed since the last one.
  platform::HttpRequest request{.method = method,
                                .url = endpoint_.apiUrl(path),
                                .headers = authHeaders(),
                                .timeLimit = kRequestTimeLimit};
  if (body) request.body = bytesOf(*body);
  platform::HttpResponse response = co_await http_->send(std::move(request));
  co_return response;
}

RequestAttempt CloudApiClient::attempt(platform::HttpMethod method, std::string path,
                                       std::optional<std::string> body) {
  // The callable owns path and body and copies them into each sendOnce, so it can run repeatedly.
  // It captures this, so the client has to outlive it.
  return [this, method, path = std::move(path), body = std::move(body)] {
    return sendOnce(method, path, body);
  };
}

platform::Task<platform::HttpResponse> CloudApiClient::send(Retry retry,
                                                            platform::HttpMethod method,
                                                            std::string path,
                                                            std::optional<std::string> body) {
  RequestAttempt once = attempt(method, std::move(path), std::move(body));
  // The retries sit inside the refresh: the request sent again after a 401 gets a fresh round of
  // them.
  RequestAttempt retried = [this, retry, once] {
    return retry == Retry::write ? retryWriteRequest(once, clock_, timers_)
                                 : retryReadRequest(once, clock_, timers_);
  };
  platform::HttpResponse response = co_await sendWithRefresh(std::move(retried));
  co_return response;
}

platform::Task<platform::HttpResponse> CloudApiClient::post(std::string path,
                                                            nlohmann::ordered_json body) {
  // Serialised once, so repeated attempts carry the same bytes.
  std::optional<std::string> text = body.dump();
  platform::HttpResponse response =
      co_await send(Retry::write, platform::HttpMethod::post, std::move(path), std::move(text));
  co_return response;
}

platform::Task<platform::HttpResponse> CloudApiClient::put(std::string path,
                                                           nlohmann::ordered_json body) {
  requireSession();
  std::optional<std::string> text = body.dump();
  platform::HttpResponse response =
      co_await send(Retry::write, platform::HttpMethod::put, std::move(path), std::move(text));
  co_return response;
}

platform::Task<platform::HttpResponse> CloudApiClient::get(std::string path) {
  requireSession();
  std::optional<std::string> none;
  platform::HttpResponse response =
      co_await send(Retry::read, platform::HttpMethod::get, std::move(path), std::move(none));
  co_return response;
}

platform::Task<platform::HttpResponse> CloudApiClient::del(std::string path) {
  requireSession();
  std::optional<std::string> none;
  // Uses the read retries, so a deletion that timed out is sent again, possibly after the first
  // one took effect.
  platform::HttpResponse response =
      co_await send(Retry::read, platform::HttpMethod::del, std::move(path), std::move(none));
  co_return response;
}

platform::Task<platform::HttpResponse> CloudApiClient::verifySession() {
  // Bypasses sendWithRefresh so that loadSession sees the 401 itself and can tell its cases apart.
  RequestAttempt probe = attempt(platform::HttpMethod::get, "/auth/verify", std::nullopt);
  platform::HttpResponse response = co_await retryReadRequest(std::move(probe), clock_, timers_);
  co_return response;
}

platform::Task<platform::HttpResponse> CloudApiClient::sendWithRefresh(RequestAttempt request) {
  // Remembered before the wait. If requests A and B both leave with token 1 and A's refresh brings
  // token 2 before B's 401 arrives, B sees the difference and only sends again.
  const std::optional<std::string> sentWith = accessToken_;
  platform::HttpResponse first = co_await request();
  // Asked after the wait, so a sign-out in the meantime also ends here with the 401.
  if (first.status != 401 || !refreshToken_) co_return first;
  // Another caller's refresh may have ended while this request was out with the old token: the
  // new token is tried first, so that the refresh token is not rotated twice.
  if (accessToken_ && accessToken_ != sentWith) {
    platform::HttpResponse resent = co_await request();
    co_return resent;
  }
  bool refreshed = co_await refreshSession();
  if (!refreshed) co_return first;
  // This answer is final, even another 401, so there is no refresh loop.
  platform::HttpResponse second = co_await request();
  co_return second;
}

platform::Task<bool> CloudApiClient::refreshSession() {
  if (!refreshToken_) co_return false;
  bool refreshed = false;
  try {
    auto action = [this] { return runRefresh(); };
    refreshed = co_await refresh_.run(action);
  } catch (...) {
    refreshed = false;
  }
  co_return refreshed;
}

platform::Task<bool> CloudApiClient::runRefresh() {
  // refreshSession has checked that a refresh token is held.
  nlohmann::ordered_json body = {{"refreshToken", *refreshToken_}};
  // Sent directly, not through post, whose handling of a 401 would lead back into the refresh. The
  // old access token is left out of the headers.
  platform::HttpRequest request{.method = platform::HttpMethod::post,
                                .url = endpoint_.apiUrl("/auth/refresh"),
                                .headers = jsonContentType(),
                                .body = bytesOf(body.dump()),
                                .timeLimit = kRequestTimeLimit};
  platform::HttpResponse response;
  try {
    response = co_await http_->send(std::move(request));
  } catch (...) {
    logger().info("Token refresh got no answer: " +
                  platform::describeException(std::current_exception()));
    // Both tokens stay, so a later call can try again.
    co_return false;
  }
  const std::string failed =
      "Token refresh failed: status " + std::to_string(response.status) + ".";
  // An outage is no verdict on the session: it stays for the next attempt.
  if (response.status == 429 || response.status >= 500) {
    logger().info(failed);
    co_return false;
  }
  if (response.status == 200) {
    nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.is_discarded()) {
      logger().info("Token refresh answer is unreadable.");
      co_return false;
    }
    // A 200 without a non-empty "token" text falls through to the sign-out as well.
    if (answer.is_object() && answer.contains("token") && answer["token"].is_string() &&
        !answer["token"].get<std::string>().empty()) {
      // Set in memory first: the new token is used even if storing it fails.
      accessToken_ = answer["token"].get<std::string>();
      co_await secureWrite(std::string(kCloudTokenKey), *accessToken_);
      if (std::optional<std::string> refresh = refreshTokenOf(answer)) {
        refreshToken_ = std::move(refresh);
        co_await secureWrite(std::string(kCloudRefreshTokenKey), *refreshToken_);
      }
      co_return true;
    }
  }
  // Reached when the server refused the refresh or gave no token.
  co_await signOutLocally();
  logger().info(failed);
  co_return false;
}

platform::Task<void> CloudApiClient::signOutLocally() {
  // Memory is cleared before the first wait, so other coroutines do not meet half a session. The
  // missing refresh token also tells loadSession that the refresh was refused, not merely
  // interrupted. Address and user id stay.
  accessToken_.reset();
  refreshToken_.reset();
  loggedIn_ = false;
  co_await secureDelete(std::string(kCloudTokenKey));
  co_await secureDelete(std::string(kCloudRefreshTokenKey));
}

platform::Task<bool> CloudApiClient::secureWrite(std::string key, std::string value) {
  bool written = true;
  try {
    co_await secureStorage_.write(key, platform::SecretBytes::takeText(std::move(value)));
  } catch (...) {
    written = false;
  }
  // Names the key only, not the value.
  if (!written) logger().warning("SecureStorage write failed for key " + key + ".");
  co_return written;
}

platform::Task<void> CloudApiClient::secureDelete(std::string key) {
  bool deleted = true;
  try {
    co_await secureStorage_.remove(key);
  } catch (...) {
    deleted = false;
  }
  if (!deleted) logger().warning("SecureStorage delete failed for key " + key + ".");
}

platform::Task<std::optional<std::string>> CloudApiClient::secureRead(std::string key) {
  std::optional<std::string> value;
  bool read = true;
  try {
    std::optional<platform::SecretBytes> stored = co_await secureStorage_.read(key);
    if (stored) value = std::string(stored->textView());
  } catch (...) {
    read = false;
  }
  // A failed read looks like a missing value to the caller: if both token reads fail, loadSession
  // reports that nobody is signed in.
  if (!read) logger().warning("SecureStorage read failed for key " + key + ".");
  co_return value;
}

platform::Task<void> CloudApiClient::loadSession() {
  accessToken_ = co_await secureRead(std::string(kCloudTokenKey));
  refreshToken_ = co_await secureRead(std::string(kCloudRefreshTokenKey));
  email_ = co_await secureRead(std::string(kCloudEmailKey));
  userId_ = co_await secureRead(std::string(kCloudUserIdKey));
  std::optional<std::string> pendingEmail = co_await secureRead(std::string(kCloudPendingEmailKey));
  // A pending address takes precedence over the stored one. Its key is deleted only once the
  // address is written under the regular key, so a failed write is tried again at the next load.
  if (pendingEmail && !pendingEmail->empty()) {
    email_ = *pendingEmail;
    bool moved = co_await secureWrite(std::string(kCloudEmailKey), *pendingEmail);
    if (moved) co_await secureDelete(std::string(kCloudPendingEmailKey));
  }
  logger().info(std::string("connect: authToken=") + (accessToken_ ? "true" : "false") +
                ", refreshToken=" + (refreshToken_ ? "true" : "false"));
  // Either token is enough. With only a refresh token the probe goes out without a bearer, and a
  // 401 then leads to the refresh.
  if (!accessToken_ && !refreshToken_) {
    throw core::PellixCloudException("Nicht angemeldet. Bitte zuerst bei Pellix Cloud anmelden.");
  }
  loggedIn_ = true;
  std::optional<platform::HttpResponse> probe;
  try {
    probe = co_await verifySession();
  } catch (...) {
    // No network or no answer: the stored session goes on working offline.
    logger().info("session probe failed; staying signed in offline: " +
                  platform::describeException(std::current_exception()));
  }
  // Only a 401 questions the session; a 500, for instance, leaves it signed in.
  if (!probe || probe->status != 401) co_return;
  // Nothing is left to renew the refused access token with, so it is dropped from memory and
  // store.
  if (!refreshToken_) {
    accessToken_.reset();
    loggedIn_ = false;
    co_await secureDelete(std::string(kCloudTokenKey));
    throw core::PellixCloudException("Sitzung abgelaufen. Bitte erneut anmelden.");
  }
  // A refused refresh has already signed out locally, so only the exception remains to be thrown.
  bool refreshed = co_await refreshSession();
  // A refresh that met an outage kept the session: it is network trouble, not an expired one.
  if (!refreshed && !refreshToken_) {
    throw core::PellixCloudException("Sitzung abgelaufen. Bitte erneut anmelden.");
  }
}

platform::Task<void> CloudApiClient::logout() {
  // The server is told first, while the token that authorises the call is still held. Without an
  // access token this step is skipped.
  if (accessToken_) {
    try {
      nlohmann::ordered_json empty = nlohmann::ordered_json::object();
      co_await post("/auth/logout", std::move(empty));
    } catch (...) {
      logger().info("logout request failed; signing out here anyway");
    }
  }
  accessToken_.reset();
  refreshToken_.reset();
  email_.reset();
  userId_.reset();
  loggedIn_ = false;
  // secureDelete swallows failures, so one key that cannot be removed does not keep the later
  // ones.
  for (const char* key : kSessionKeys) co_await secureDelete(key);
}

platform::Task<platform::HttpResponse> httpPatch(platform::HttpClient& client, std::string url,
                                                 platform::HttpHeaders headers, std::string body) {
  // A single attempt with the caller's headers: neither the retries nor the token refresh apply
  // here.
  platform::HttpRequest request{.method = platform::HttpMethod::patch,
                                .url = std::move(url),
                                .headers = std::move(headers),
                                .body = bytesOf(body),
                                .timeLimit = CloudApiClient::kRequestTimeLimit};
  platform::HttpResponse response = co_await client.send(std::move(request));
  co_return response;
}

}  // namespace brimlode::cloud
