/*
 * Registers handlers on the cloud fake that act on one in-memory set of contacts, settings and
 * public keys. The handlers capture this object, so it must outlive the requests they serve.
 * Contacts are never removed: deleting one or resetting the key pair only changes its status, and
 * later listings still show it. Tests can reach the same state through the accessors, so their
 * changes appear in the next answer.
 */
#include "tests/fakes/fake_emergency_routes.h"

#include <glib.h>

namespace brimlode::testing {

namespace {

constexpr char kEmergency[] = "/api/emergency";

// The rest of the path after the prefix, decoded as a server reads a path segment.
std::string pathAfter(const FakeRequest& request, const std::string& prefix) {
  char* decoded = g_uri_unescape_string(request.logged.path.substr(prefix.size()).c_str(), nullptr);
  std::string segment = decoded != nullptr ? decoded : "";
  g_free(decoded);
  return segment;
}

}  // namespace

ScriptedAnswer FakeEmergencyRoutes::ok(const nlohmann::json& data) {
  return FakePellixCloud::json(200, {{"success", true}, {"data", data}});
}

FakeEmergencyRoutes::FakeEmergencyRoutes(FakePellixCloud& cloud) {
  const std::string base = kEmergency;
  cloud.route("GET", base + "/contacts", [this](const FakeRequest&) {
    return ok({{"contacts", contacts_}});
  });
  cloud.route("POST", base + "/contacts", [this](const FakeRequest& request) {
    nlohmann::json contact = request.json();
    if (!contact.is_object()) return ScriptedAnswer{.status = 400};
    // Set after the posted fields are taken over, so an "id" or "status" sent by the client is
    // overwritten.
    contact["id"] = "c" + std::to_string(nextContact_++);
    contact["status"] = "pending";
    contacts_.push_back(contact);
    return ok({{"id", contact["id"]}});
  });
  cloud.routePrefix("DELETE", base + "/contacts/", [this, base](const FakeRequest& request) {
    const std::string id = pathAfter(request, base + "/contacts/");
    for (nlohmann::json& contact : contacts_) {
      // A contact that is already revoked still matches, so deleting it twice succeeds twice.
      if (contact["id"] == id) {
        contact["status"] = "revoked";
        return ok(nullptr);
      }
    }
    return FakePellixCloud::json(404, {{"success", false}, {"error", "Kontakt nicht gefunden"}});
  });
  cloud.route("GET", base + "/settings", [this](const FakeRequest&) { return ok(settings_); });
  cloud.route("PUT", base + "/settings", [this](const FakeRequest& request) {
    nlohmann::json fields = request.json();
    if (!fields.is_object()) return ScriptedAnswer{.status = 400};
    // Merges at the top level: posted keys replace their old values, and keys left out stay as
    // they were.
    settings_.update(fields);
    return ok(nullptr);
  });
  cloud.routePrefix("GET", base + "/public-key/", [this, base](const FakeRequest& request) {
    auto found = publicKeys_.find(pathAfter(request, base + "/public-key/"));
    // An unknown e-mail is a successful answer with a null key, not a 404.
    return ok({{"publicKey", found != publicKeys_.end() ? nlohmann::json(found->second)
                                                        : nlohmann::json(nullptr)}});
  });
  cloud.route("POST", base + "/keypair/reset", [this](const FakeRequest&) {
    int revoked = 0;
    for (nlohmann::json& contact : contacts_) {
      // Counts only contacts that change now: with one pending and one already revoked, the answer
      // is 1, and a second reset answers 0.
      if (contact["status"] != "revoked") {
        contact["status"] = "revoked";
        ++revoked;
      }
    }
    // Other settings, such as "waitHours", survive the reset.
    settings_.erase("publicKey");
    settings_.erase("encryptedPrivateKey");
    return ok({{"revokedContacts", revoked}});
  });
  cloud.route("POST", base + "/recovery/request", [](const FakeRequest&) {
    return ok({{"id", "rq1"},
               {"waitHours", 48},
               {"expiresAt", "2027-01-05T00:00:00Z"},
               {"status", "pending"}});
  });
  cloud.routePrefix("GET", base + "/recovery/", [](const FakeRequest&) {
    return ok({{"status", "pending"}});
  });
}

}  // namespace brimlode::testing
