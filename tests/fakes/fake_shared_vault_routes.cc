#include "tests/fakes/fake_shared_vault_routes.h"

#include <string_view>

namespace brimlode::testing {

namespace {

constexpr std::string_view kVaults = "/api/vaults/";
constexpr std::string_view kMembers = "/members";

}  // namespace

FakeSharedVaultRoutes::FakeSharedVaultRoutes(FakePellixCloud& cloud) : cloud_(cloud) {
  cloud_.routeSegment(
      "GET", std::string(kVaults), std::string(kMembers), [this](const FakeRequest& request) {
        const std::string& path = request.logged.path;
        auto found = members_.find(
            path.substr(kVaults.size(), path.size() - kVaults.size() - kMembers.size()));
        if (found == members_.end()) return ScriptedAnswer{.status = 404};
        return FakePellixCloud::json(200, found->second);
      });
  cloud_.routeSegment("POST", std::string(kVaults), "/rotate-key", [](const FakeRequest& request) {
    nlohmann::json body = request.json();
    if (!body.is_object() || !body.contains("encryptedBlob") ||
        !body.contains("ephemeralPublicKey") || !body.contains("memberWrappedKeys") ||
        !body["memberWrappedKeys"].is_array()) {
      return ScriptedAnswer{.status = 400};
    }
    return FakePellixCloud::json(200, {{"success", true}});
  });
}

void FakeSharedVaultRoutes::setMembers(const std::string& vaultSegment, nlohmann::json answer) {
  members_[vaultSegment] = std::move(answer);
}

std::vector<nlohmann::json> FakeSharedVaultRoutes::rotations(
    const std::string& vaultSegment) const {
  std::vector<nlohmann::json> bodies;
  for (const LoggedRequest& request :
       cloud_.requestsTo("POST", std::string(kVaults) + vaultSegment + "/rotate-key")) {
    bodies.push_back(nlohmann::json::parse(request.body, nullptr, false));
  }
  return bodies;
}

nlohmann::json FakeSharedVaultRoutes::membersAnswer(const nlohmann::json& members) {
  return {{"members", members},
          {"pendingInvitations", nlohmann::json::array()},
          {"keyRotationPending", nullptr}};
}

}  // namespace brimlode::testing
