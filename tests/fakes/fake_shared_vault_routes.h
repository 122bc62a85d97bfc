#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/fakes/fake_pellix_cloud.h"

namespace brimlode::testing {

// The shared-vault routes of the fake, for the session's account: GET
// "/api/vaults/{id}/members" answers the members answer set for the vault (404 when none is
// set), POST "/api/vaults/{id}/rotate-key" takes a JSON object with "encryptedBlob",
// "ephemeralPublicKey" and the list "memberWrappedKeys" (else 400) and answers {"success": true}.
// The id is the path segment as sent, percent-encoded. The routes live as long as the fake.
class FakeSharedVaultRoutes {
 public:
  explicit FakeSharedVaultRoutes(FakePellixCloud& cloud);

  void setMembers(const std::string& vaultSegment, nlohmann::json answer);

  // The JSON body of every rotation posted for the vault, in order.
  std::vector<nlohmann::json> rotations(const std::string& vaultSegment) const;

  // {"members": [...], "pendingInvitations": [], "keyRotationPending": null}.
  static nlohmann::json membersAnswer(const nlohmann::json& members);

 private:
  FakePellixCloud& cloud_;
  std::map<std::string, nlohmann::json> members_;
};

}  // namespace brimlode::testing
