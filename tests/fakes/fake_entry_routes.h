#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_pellix_cloud.h"

namespace brimlode::testing {

// The per-entry routes of the fake: GET "/api/vaults/{id}/manifest" answers {"manifest"} of a
// vault that has one, else 404 {"code":"VAULT_NOT_V2"}; POST "/api/vaults/{id}/batch-entries"
// takes {"entries": [{"entryId", "data", "modifiedAt"}], "settings"?, "finalize"?} (else 400),
// keeps the records, and a batch with "finalize": true makes the vault's manifest from all
// records it was sent. The routes live as long as the fake.
class FakeEntryRoutes {
 public:
  FakeEntryRoutes(FakePellixCloud& cloud, const platform::Clock& clock);

  void setManifest(const std::string& vaultId, nlohmann::json manifest);
  bool hasManifest(const std::string& vaultId) const { return manifests_.contains(vaultId); }
  // The JSON body of every batch posted for the vault, in order.
  std::vector<nlohmann::json> batches(const std::string& vaultId) const;

 private:
  FakePellixCloud& cloud_;
  const platform::Clock& clock_;
  std::map<std::string, nlohmann::json> manifests_;
  std::map<std::string, nlohmann::json> records_;  // vault id: entry id to record
};

}  // namespace brimlode::testing
