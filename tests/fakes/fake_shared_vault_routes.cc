#include "tests/fakes/fake_shared_vault_routes.h"

namespace brimlode::testing {

namespace {

constexpr char kVaults[] = "/api/vaults/";

}  // namespace

FakeSharedVaultRoutes::FakeSharedVaultRoutes(FakePellixCloud& cloud) : cloud_(cloud) {
  cloud_.routePrefix("GET", kVaults, [this](const FakeRequest& request) {
    std::optional<std::string> vault = vaultSegment(request.logged.path, "/members");
    auto found = vault ? members_.find(*vault) : members_.end();
    if (found == members_.end()) return ScriptedAnswer{.status = 404};
    return FakePellixCloud::json(200, found->second);
  });
  cloud_.routePrefix("POST", kVaults, [](const FakeRequest& request) {
    if (!vaultSegment(request.logged.path, "/rotate-key")) return ScriptedAnswer{.status = 404};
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
       cloud_.requestsTo("POST", kVaults + vaultSegment + "/rotate-key")) {
    bodies.push_back(nlohmann::json::parse(request.body, nullptr, false));
  }
  return bodies;
}

nlohmann::json FakeSharedVaultRoutes::membersAnswer(const nlohmann::json& members) {
  return {{"members", members},
          {"pendingInvitations", nlohmann::json::array()},
          {"keyRotationPending", nullptr}};
}

std::optional<std::string> FakeSharedVaultRoutes::vaultSegment(const std::string& path,
                                                               const std::string& suffix) {
  const std::string prefix = kVaults;
  if (!path.starts_with(prefix) || !path.ends_with(suffix) ||
      path.size() <= prefix.size() + suffix.size()) {
    return std::nullopt;
  }
  std::string segment = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  if (segment.find('/') != std::string::npos) return std::nullopt;
  return segment;
}

}  // namespace brimlode::testing
