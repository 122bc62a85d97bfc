#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "tests/fakes/fake_pellix_cloud.h"

namespace brimlode::testing {

// The shared vaults of the fake, one file each: GET "/api/shared-vaults/{id}" (the stored text,
// 404 when none), PUT with {"data"} (else 400) and GET ".../meta" from the stored file's "sync"
// block (404 when none). A vault with an access list answers 403 to every account not on it; the
// first upload of a vault without one gives it the uploader's. The routes live as long as the
// fake.
class FakeSharedVaultFiles {
 public:
  explicit FakeSharedVaultFiles(FakePellixCloud& cloud);

  void seed(const std::string& id, const std::string& text, std::set<std::string> members);
  void setMembers(const std::string& id, std::set<std::string> members);
  std::optional<std::string> text(const std::string& id) const;

 private:
  ScriptedAnswer answer(const FakeRequest& request, const std::string& id, bool meta);

  FakePellixCloud& cloud_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, std::set<std::string>> members_;
};

}  // namespace brimlode::testing
