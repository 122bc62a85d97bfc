/*
 * Plays the OAuth provider for the fakes that own one: authorize() stores a code with its
 * challenge and redirect URI, and token() checks an exchange against that entry and issues tokens.
 * The sets of live tokens decide which bearers and refresh tokens are accepted, while a separate
 * list of issued secrets only grows, so that expired ones can still be searched for. Codes and
 * tokens draw their numbers from one counter.
 */
#include "tests/fakes/fake_oauth_provider.h"

#include <glib.h>

#include "platform/base64.h"
#include "platform/sha256.h"

namespace brimlode::testing {

namespace {

// The S256 challenge of a verifier, worked out here on its own.
std::string challengeOf(const std::string& verifier) {
  // Turns plain Base64 into the URL form without padding. A 32-byte digest gives 44 characters
  // ending in one '=', so 43 remain.
  std::string text = platform::base64Encode(platform::sha256Digest(verifier));
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return text.substr(0, text.find('='));
}

// A missing parameter reads as empty, so callers treat absent and empty alike.
std::string field(const std::map<std::string, std::string>& params, const std::string& name) {
  auto found = params.find(name);
  return found == params.end() ? "" : found->second;
}

std::string escaped(const std::string& text) {
  // GLib allocates the result, so it is copied before g_free.
  gchar* value = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result = value;
  g_free(value);
  return result;
}

}  // namespace

std::map<std::string, std::string> FakeOAuthProvider::paramsOf(const std::string& text) {
  std::map<std::string, std::string> params;
  // Form rules also turn '+' into a space. When a name is repeated, the hash table keeps the last
  // value; text that does not parse gives an empty map.
  GHashTable* table = g_uri_parse_params(text.c_str(), -1, "&", G_URI_PARAMS_WWW_FORM, nullptr);
  if (table == nullptr) return params;
  GHashTableIter iter;
  gpointer key = nullptr;
  gpointer value = nullptr;
  g_hash_table_iter_init(&iter, table);
  while (g_hash_table_iter_next(&iter, &key, &value)) {
    // The table owns both strings, so they are copied before it is released.
    params.emplace(static_cast<const char*>(key), static_cast<const char*>(value));
  }
  g_hash_table_unref(table);
  return params;
}

ScriptedAnswer FakeOAuthProvider::json(int status, const nlohmann::json& body) {
  return {.status = status, .body = body.dump()};
}

std::optional<std::string> FakeOAuthProvider::header(const LoggedRequest& request,
                                                     const std::string& name) {
  // Header names are compared without regard to case, and the first match wins.
  for (const auto& [key, value] : request.headers) {
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

void FakeOAuthProvider::addTokens(const std::string& access, const std::string& refresh) {
  liveAccess_.insert(access);
  liveRefresh_.insert(refresh);
  issued_.push_back(access);
  issued_.push_back(refresh);
}

std::optional<std::string> FakeOAuthProvider::bearerOf(const LoggedRequest& request) const {
  std::optional<std::string> authorization = header(request, "Authorization");
  if (!authorization || !authorization->starts_with("Bearer ")) return std::nullopt;
  // Skips the 7 characters of "Bearer ". The token may be live or not; hasLiveBearer decides that.
  return authorization->substr(7);
}

bool FakeOAuthProvider::hasLiveBearer(const LoggedRequest& request) const {
  std::optional<std::string> bearer = bearerOf(request);
  return bearer && liveAccess_.contains(*bearer);
}

std::vector<std::string> FakeOAuthProvider::secretsIssued() const {
  std::vector<std::string> secrets = issued_;
  // Codes not yet exchanged are still in codes_; token() moves an exchanged one to issued_, so
  // both kinds are covered.
  for (const auto& [code, pending] : codes_) secrets.push_back(code);
  return secrets;
}

ScriptedAnswer FakeOAuthProvider::authorize(const LoggedRequest& request) {
  std::map<std::string, std::string> query = paramsOf(request.query);
  if (field(query, "client_id") != clientId_ || field(query, "response_type") != "code" ||
      field(query, "code_challenge_method") != "S256" || field(query, "redirect_uri").empty()) {
    return {.status = 400};
  }
  // With the prefix "ms-" a first sign-in gets "ms-code-1", its exchange "ms-a2" and "ms-r2", and
  // a refresh after that "ms-a3".
  std::string code = prefix_ + "code-" + std::to_string(nextNumber_++);
  codes_[code] = {field(query, "code_challenge"), field(query, "redirect_uri")};
  // Code and state are escaped so that a '&' or '=' in the state comes back to the client as part
  // of its value.
  std::string location = field(query, "redirect_uri") + "?code=" + escaped(code) +
                         "&state=" + escaped(field(query, "state"));
  return {.status = 302, .headers = {{"Location", location}}};
}

ScriptedAnswer FakeOAuthProvider::token(const LoggedRequest& request) {
  std::map<std::string, std::string> form = paramsOf(request.body);
  if (field(form, "client_id") != clientId_) return json(400, {{"error", "invalid_client"}});
  std::string grant = field(form, "grant_type");
  if (grant == "authorization_code") {
    auto pending = codes_.find(field(form, "code"));
    // A failed check leaves the code in place, so a later request with the right verifier can
    // still use it.
    if (pending == codes_.end() || pending->second.redirectUri != field(form, "redirect_uri") ||
        pending->second.challenge != challengeOf(field(form, "code_verifier"))) {
      return json(400, {{"error", "invalid_grant"}});
    }
    // A code is good for one exchange.
    issued_.push_back(pending->first);
    // Erasing ends the iterator, so the code has to be recorded in issued_ before this.
    codes_.erase(pending);
    std::string number = std::to_string(nextNumber_++);
    addTokens(prefix_ + "a" + number, prefix_ + "r" + number);
    return json(200, {{"access_token", prefix_ + "a" + number},
                      {"token_type", "bearer"},
                      {"refresh_token", prefix_ + "r" + number}});
  }
  std::string refresh = field(form, "refresh_token");
  // An unknown grant type ends here as well, with the same error as a dead refresh token.
  if (grant != "refresh_token" || !liveRefresh_.contains(refresh)) {
    return json(400, {{"error", "invalid_grant"}});
  }
  std::string number = std::to_string(nextNumber_++);
  std::string access = prefix_ + "a" + number;
  // Earlier access tokens stay live after a refresh; expireAccessToken is what ends them.
  liveAccess_.insert(access);
  issued_.push_back(access);
  nlohmann::json answer = {
      {"access_token", access}, {"token_type", "bearer"}, {"expires_in", 3600}};
  // Without rotation the answer names no refresh token and the one sent stays live. With it, the
  // old one is dropped, so using it again gives invalid_grant.
  if (rotatesRefreshTokens_) {
    liveRefresh_.erase(refresh);
    answer["refresh_token"] = prefix_ + "r" + number;
    liveRefresh_.insert(prefix_ + "r" + number);
    issued_.push_back(prefix_ + "r" + number);
  }
  return json(200, answer);
}

}  // namespace brimlode::testing
