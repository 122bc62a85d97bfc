// The own-cloud account on CloudApiClient: register, sign in, change the e-mail, delete the
// account.
#include <algorithm>
#include <cctype>

#include "cloud/cloud_api_client.h"
#include "cloud/cloud_messages.h"
#include "cloud/secret_json.h"
#include "core/records/exceptions.h"

namespace brimlode::cloud {

namespace {

// Nothing for a missing name or a value that is no string. A discarded parse result is no object
// either, so callers can pass an answer that was not JSON without checking it first.
std::optional<std::string> textOf(const nlohmann::json& object, const char* name) {
  if (!object.is_object() || !object.contains(name) || !object[name].is_string()) {
    return std::nullopt;
  }
  return object[name].get<std::string>();
}

std::string lowerCasedAndTrimmed(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
  text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
  return text;
}

}  // namespace

RequestAttempt CloudApiClient::secretAttempt(platform::HttpMethod method, std::string path,
                                             std::shared_ptr<const platform::SecretBytes> body) {
  // The closure can be called again for each retry, as the body is shared and not consumed.
  // sendSecretOnce() takes path and body by value, so its task does not depend on the closure, but
  // it does need the client to stay alive.
  return [this, method, path = std::move(path), body = std::move(body)] {
    return sendSecretOnce(method, path, body);
  };
}

platform::Task<platform::HttpResponse> CloudApiClient::sendSecretOnce(
    platform::HttpMethod method, std::string path,
    std::shared_ptr<const platform::SecretBytes> body) {
  // Built anew for each send, so that a repeat after a session refresh asks authHeaders() again
  // instead of reusing earlier headers.
  platform::HttpRequest request{
      .method = method,
      .url = endpoint_.apiUrl(path),
      .headers = authHeaders(),
      .body = std::vector<uint8_t>(body->data(), body->data() + body->size()),
      .timeLimit = kRequestTimeLimit};
  platform::HttpResponse response = co_await http_->send(std::move(request));
  co_return response;
}

platform::Task<void> CloudApiClient::takeRefreshToken(const nlohmann::json& answer) {
  if (!answer.is_object() || !answer.contains("refreshToken")) co_return;
  const nlohmann::json& value = answer["refreshToken"];
  // The server's value may be a plain string or an object with a "token" string: "abc" and
  // {"token": "abc"} both store abc. Without a usable value the refresh token held so far stays.
  std::optional<std::string> token =
      value.is_string() ? std::optional(value.get<std::string>()) : textOf(value, "token");
  if (!token) co_return;
  refreshToken_ = *token;
  co_await secureWrite(std::string(kCloudRefreshTokenKey), *token);
}

// Nothing of the current session changes until the status matches and a token is present, so a
// refused sign-in leaves it as it was.
platform::Task<void> CloudApiClient::signInWith(std::string path, int successStatus,
                                                std::string email, platform::SecretBytes password) {
  auto body = std::make_shared<const platform::SecretBytes>(
      secretJsonObject({{"email", email}, {"password", password.textView()}}));
  // The view given to secretJsonObject() reads this buffer, so it is wiped only after the body is
  // built, and before the first wait.
  password.wipe();
  // The write retries, but no refresh: a refused password must reach the server only once.
  RequestAttempt once = secretAttempt(platform::HttpMethod::post, std::move(path), std::move(body));
  platform::HttpResponse response = co_await retryWriteRequest(std::move(once), clock_, timers_);
  // Parsing without exceptions: an answer that is not JSON yields no token and ends in the
  // exception below, whatever its status.
  nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
  std::optional<std::string> token = textOf(answer, "token");
  if (response.status != successStatus || !token) {
    throw core::PellixCloudException(cloudErrorMessage(response, true));
  }
  // The session in memory is complete before the first secureWrite() is awaited, so code that runs
  // during the writes already sees the new account.
  accessToken_ = *token;
  email_ = email;
  std::optional<std::string> userId;
  if (answer.contains("user")) userId = textOf(answer["user"], "id");
  // Assigned even when the answer names no user, so that the id of an earlier account does not
  // remain in memory.
  userId_ = userId;
  loggedIn_ = true;
  co_await secureWrite(std::string(kCloudTokenKey), *token);
  co_await secureWrite(std::string(kCloudEmailKey), email);
  if (userId) co_await secureWrite(std::string(kCloudUserIdKey), *userId);
  co_await takeRefreshToken(answer);
}

platform::Task<void> CloudApiClient::registerAccount(std::string email,
                                                     platform::SecretBytes password) {
  std::string path = "/auth/register";
  // Success here is 201 alone; an answer of 200 counts as refused, even with a token in it.
  co_await signInWith(std::move(path), 201, std::move(email), std::move(password));
}

platform::Task<void> CloudApiClient::login(std::string email, platform::SecretBytes password) {
  std::string path = "/auth/login";
  co_await signInWith(std::move(path), 200, std::move(email), std::move(password));
}

platform::Task<void> CloudApiClient::changeEmail(platform::SecretBytes currentPassword,
                                                 std::string newEmail) {
  requireSession();
  auto body = std::make_shared<const platform::SecretBytes>(
      secretJsonObject({{"currentPassword", currentPassword.textView()}, {"newEmail", newEmail}}));
  currentPassword.wipe();
  RequestAttempt once = secretAttempt(platform::HttpMethod::put, "/auth/email", std::move(body));
  // The retries lie inside and the refresh outside: each time sendWithRefresh() runs this attempt,
  // it gets a whole retry round with the same body.
  RequestAttempt retried = [this, once] { return retryWriteRequest(once, clock_, timers_); };
  platform::HttpResponse response = co_await sendWithRefresh(std::move(retried));
  switch (response.status) {
    case 200:
      break;
    // A 401 that is left after sendWithRefresh() is reported as a wrong password, not as an ended
    // session.
    case 401:
      throw core::PellixCloudException("Aktuelles Passwort ist falsch.");
    case 400:
      throw core::PellixCloudException(
          "E-Mail-Änderung nicht möglich. Google-Konten verwalten ihre E-Mail-Adresse über "
          "Google.");
    case 409:
      throw core::PellixCloudException("Diese E-Mail-Adresse wird bereits verwendet.");
    default:
      throw core::PellixCloudException(cloudErrorMessage(response));
  }
  nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
  // The request carried the address as typed; memory and storage get the trimmed, lower-case form.
  const std::string stored = lowerCasedAndTrimmed(newEmail);
  // A failed write is only remembered here, because the server has already changed the address and
  // the new tokens must still be taken. At the end the address is then written under the pending
  // key instead.
  bool emailWritten = co_await secureWrite(std::string(kCloudEmailKey), stored);
  email_ = stored;
  std::optional<std::string> token = textOf(answer, "token");
  // An empty or missing token leaves the access token in use unchanged.
  if (token && !token->empty()) {
    accessToken_ = *token;
    co_await secureWrite(std::string(kCloudTokenKey), *token);
  }
  co_await takeRefreshToken(answer);
  if (!emailWritten) co_await secureWrite(std::string(kCloudPendingEmailKey), stored);
}

platform::Task<void> CloudApiClient::deleteAccount(platform::SecretBytes password) {
  requireSession();
  auto body = std::make_shared<const platform::SecretBytes>(
      secretJsonObject({{"password", password.textView()}}));
  password.wipe();
  // Outside the retry chain: one request, and one more with the renewed token after a 401.
  const std::string path = "/auth/account";
  platform::HttpResponse response = co_await sendSecretOnce(platform::HttpMethod::del, path, body);
  // Without a refresh token, or when the refresh fails, the first 401 stays in `response` and is
  // thrown as an error below.
  if (response.status == 401 && refreshToken_) {
    bool refreshed = co_await refreshSession();
    if (refreshed) response = co_await sendSecretOnce(platform::HttpMethod::del, path, body);
  }
  if (response.status != 200 && response.status != 204) {
    throw core::PellixCloudException(cloudErrorMessage(response));
  }
  // Reached only after 200 or 204, so a refused deletion keeps the user signed in.
  co_await logout();
}

}  // namespace brimlode::cloud
