#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/fakes/fake_pellix_cloud.h"

namespace brimlode::testing {

// The invitation routes of the fake, for the session's account: GET "/api/invitations/pending"
// answers {"invitations": the list set}; POST "/api/vaults/{id}/share" takes an object with the
// texts "email", "role", "wrappedVaultKey", "wrappingIv", "wrappingTag", "codeHash" and
// "vaultName" (else 400) and answers 201 {"invitationId"}; POST "/api/invitations/accept" takes
// an object with "invitationId", "shareKey", "codeHash", the wrapped key and an object "kdf"
// (else 400) and answers {"success": true, "userId": the session's account}; POST
// "/api/invitations/{id}/reject" takes {"shareKey"}; DELETE on "/api/vaults/{vault}/invitations/
// {id}" and ".../members/{userId}" of a vault added with forVault answer 200 for one segment.
// POST "/api/send-invite-email" needs no session and answers 200. Ids are the path segments as
// sent. The routes live as long as the fake.
class FakeInvitationRoutes {
 public:
  explicit FakeInvitationRoutes(FakePellixCloud& cloud);

  void setPending(nlohmann::json invitations) { pending_ = std::move(invitations); }
  // The DELETE routes of the vault (its id as one path segment).
  void forVault(const std::string& vaultSegment);

  // The JSON bodies posted to the path, in order.
  std::vector<nlohmann::json> bodies(const std::string& path) const;

 private:
  FakePellixCloud& cloud_;
  nlohmann::json pending_ = nlohmann::json::array();
};

}  // namespace brimlode::testing
