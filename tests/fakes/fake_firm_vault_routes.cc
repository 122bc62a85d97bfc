/*
 * Answers firm-vault creation with a running share key and lists the shared vaults a test has set;
 * creating a vault does not add to that list.
 */
#include "tests/fakes/fake_firm_vault_routes.h"

namespace brimlode::testing {

FakeFirmVaultRoutes::FakeFirmVaultRoutes(FakePellixCloud& cloud) {
  cloud.route("POST", "/api/vaults/firm", [this](const FakeRequest& request) {
    nlohmann::json body = request.json();
    for (const char* key : {"name", "wrappedVaultKey", "wrappingIv", "wrappingTag"}) {
      if (!body.is_object() || !body.contains(key) || !body[key].is_string()) {
        return ScriptedAnswer{.status = 400};
      }
    }
    // Counted after all four fields pass, so a rejected request uses up no number.
    ++created_;
    return FakePellixCloud::json(
        201, {{"shareKey", "sk" + std::to_string(created_)}, {"vaultName", body["name"]}});
  });
  cloud.route("GET", "/api/shared-vaults", [this](const FakeRequest&) {
    return FakePellixCloud::json(200, {{"sharedVaults", sharedVaults_}});
  });
}

}  // namespace brimlode::testing
