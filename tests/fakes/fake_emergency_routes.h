#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/fakes/fake_pellix_cloud.h"

namespace brimlode::testing {

// The emergency routes of the fake under "/api/emergency", for one account, in the API's
// envelope {"success": true, "data": ...}:
//  - GET and POST "contacts" list and add contacts (an added one gets the id "c" + number, the
//    status "pending" and every field posted), DELETE "contacts/{id}" revokes one;
//  - GET and PUT "settings" read and merge {"publicKey", "encryptedPrivateKey", "waitHours"};
//  - GET "public-key/{e-mail}" answers the key registered for the e-mail (null without one);
//  - POST "keypair/reset" forgets the key pair and revokes every contact;
//  - POST "recovery/request" and GET "recovery/{id}/status" answer a pending request.
// Ids and e-mails in paths are decoded first, as a server does.
class FakeEmergencyRoutes {
 public:
  explicit FakeEmergencyRoutes(FakePellixCloud& cloud);

  nlohmann::json& contacts() { return contacts_; }
  nlohmann::json& settings() { return settings_; }
  void registerPublicKey(const std::string& email, const std::string& publicKey) {
    publicKeys_[email] = publicKey;
  }

  static ScriptedAnswer ok(const nlohmann::json& data);

 private:
  nlohmann::json contacts_ = nlohmann::json::array();
  nlohmann::json settings_ = nlohmann::json::object();
  std::map<std::string, std::string> publicKeys_;
  int nextContact_ = 1;
};

}  // namespace brimlode::testing
