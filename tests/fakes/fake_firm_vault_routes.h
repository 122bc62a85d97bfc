#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tests/fakes/fake_pellix_cloud.h"

namespace brimlode::testing {

// The firm-vault routes of the fake, for the session's account: POST "/api/vaults/firm" takes an
// object with the texts "name", "wrappedVaultKey", "wrappingIv" and "wrappingTag" (else 400) and
// answers 201 {"shareKey": "sk1", "sk2", ... in order, "vaultName": the name}; GET
// "/api/shared-vaults" answers {"sharedVaults": the list set}. Malformed answers are scripts of
// the fake. The routes live as long as the fake.
class FakeFirmVaultRoutes {
 public:
  explicit FakeFirmVaultRoutes(FakePellixCloud& cloud);

  void setSharedVaults(nlohmann::json list) { sharedVaults_ = std::move(list); }

 private:
  nlohmann::json sharedVaults_ = nlohmann::json::array();
  int created_ = 0;
};

}  // namespace brimlode::testing
