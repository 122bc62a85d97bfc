/*
 * Adds canned answers for sharing, accepting, rejecting and mailing invitations to a
 * FakePellixCloud, which does the matching, the session check and the logging. The handlers check
 * only the shape of a body and store nothing, so a share never shows up in the pending list; a
 * test fills that list itself. What a client posted is read back from the cloud's request log. One
 * handler holds a pointer to this object, which must therefore stay in place while the cloud can
 * still be asked.
 */
#include "tests/fakes/fake_invitation_routes.h"

#include <initializer_list>

namespace brimlode::testing {

namespace {

// A body that did not parse is not an object and fails here too. Empty strings pass and extra keys
// are ignored.
bool hasTexts(const nlohmann::json& body, std::initializer_list<const char*> keys) {
  if (!body.is_object()) return false;
  for (const char* key : keys) {
    if (!body.contains(key) || !body[key].is_string()) return false;
  }
  return true;
}

ScriptedAnswer badRequest() { return ScriptedAnswer{.status = 400}; }

}  // namespace

FakeInvitationRoutes::FakeInvitationRoutes(FakePellixCloud& cloud) : cloud_(cloud) {
  cloud_.route("GET", "/api/invitations/pending", [this](const FakeRequest&) {
    return FakePellixCloud::json(200, {{"invitations", pending_}});
  });
  cloud_.routeSegment("POST", "/api/vaults/", "/share", [](const FakeRequest& request) {
    if (!hasTexts(request.json(), {"email", "role", "wrappedVaultKey", "wrappingIv", "wrappingTag",
                                   "codeHash", "vaultName"})) {
      return badRequest();
    }
    return FakePellixCloud::json(201, {{"invitationId", "i-new"}});
  });
  cloud_.route("POST", "/api/invitations/accept", [](const FakeRequest& request) {
    // A named, non-const copy, because body["kdf"] below adds a null when the key is missing; null
    // is no object, so that case ends in 400.
    nlohmann::json body = request.json();
    if (!hasTexts(body, {"invitationId", "shareKey", "codeHash", "wrappedVaultKey", "wrappingIv",
                         "wrappingTag"}) ||
        !body["kdf"].is_object()) {
      return badRequest();
    }
    return FakePellixCloud::json(200, {{"success", true}, {"userId", request.userId}});
  });
  cloud_.routeSegment("POST", "/api/invitations/", "/reject", [](const FakeRequest& request) {
    if (!hasTexts(request.json(), {"shareKey"})) return badRequest();
    return FakePellixCloud::json(200, {{"success", true}});
  });
  cloud_.route(
      "POST", "/api/send-invite-email",
      [](const FakeRequest& request) {
        if (!hasTexts(request.json(), {"email", "vaultName"})) return badRequest();
        return FakePellixCloud::json(200, {{"success", true}});
      },
      false);
}

void FakeInvitationRoutes::forVault(const std::string& vaultSegment) {
  for (const char* kind : {"/invitations/", "/members/"}) {
    // With an empty suffix the id must be the last segment and must not be empty.
    cloud_.routeSegment("DELETE", "/api/vaults/" + vaultSegment + kind, "", [](const FakeRequest&) {
      return FakePellixCloud::json(200, {{"success", true}});
    });
  }
}

std::vector<nlohmann::json> FakeInvitationRoutes::bodies(const std::string& path) const {
  std::vector<nlohmann::json> found;
  for (const LoggedRequest& request : cloud_.requestsTo("POST", path)) {
    // Parsing without exceptions keeps an unreadable body as a discarded value, so positions still
    // match the order of the requests.
    found.push_back(nlohmann::json::parse(request.body, nullptr, false));
  }
  return found;
}

}  // namespace brimlode::testing
