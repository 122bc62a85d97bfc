/*
 * Stores entry batches per vault and turns them into a manifest once a batch asks to finalize.
 * Records gather in records_ across batches, while manifests_ holds what the GET route answers, so
 * a vault without a finalized batch or a setManifest call stays a 404. The handlers use this
 * object and the clock, which must both outlive the requests served.
 */
#include "tests/fakes/fake_entry_routes.h"

#include <string_view>

namespace brimlode::testing {

namespace {

constexpr std::string_view kVaults = "/api/vaults/";

// For "/api/vaults/v1/manifest" the prefix takes 12 of 23 characters and the suffix 9, which
// leaves "v1". The path must hold both, or the unsigned length wraps around.
std::string vaultIdOf(const std::string& path, std::string_view suffix) {
  return path.substr(kVaults.size(), path.size() - kVaults.size() - suffix.size());
}

bool isRecord(const nlohmann::json& record) {
  // Each contains comes before its lookup, because operator[] on a const object requires the key
  // to exist.
  return record.is_object() && record.contains("entryId") && record["entryId"].is_string() &&
         record.contains("data") && record["data"].is_string() && record.contains("modifiedAt") &&
         record["modifiedAt"].is_number_integer();
}

}  // namespace

FakeEntryRoutes::FakeEntryRoutes(FakePellixCloud& cloud, const platform::Clock& clock)
    : cloud_(cloud), clock_(clock) {
  cloud_.routeSegment("GET", std::string(kVaults), "/manifest", [this](const FakeRequest& request) {
    auto found = manifests_.find(vaultIdOf(request.logged.path, "/manifest"));
    if (found == manifests_.end()) {
      return FakePellixCloud::json(404, {{"code", "VAULT_NOT_V2"}});
    }
    return FakePellixCloud::json(200, {{"manifest", found->second}});
  });
  cloud_.routeSegment(
      "POST", std::string(kVaults), "/batch-entries", [this](const FakeRequest& request) {
        const std::string vaultId = vaultIdOf(request.logged.path, "/batch-entries");
        nlohmann::json body = request.json();
        if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) {
          return ScriptedAnswer{.status = 400};
        }
        // Checks the whole batch before anything is stored, so one malformed record leaves the
        // vault's records unchanged.
        for (const nlohmann::json& record : body["entries"]) {
          if (!isRecord(record)) return ScriptedAnswer{.status = 400};
        }
        nlohmann::json& kept = records_[vaultId];
        // A vault seen for the first time starts as null; making it an object lets an empty
        // finalized batch yield "entries": {} instead of null.
        if (kept.is_null()) kept = nlohmann::json::object();
        for (const nlohmann::json& record : body["entries"]) {
          // Keeps the time alone, not the data. A repeated entryId replaces the earlier one,
          // though "written" below counts both.
          kept[record["entryId"].get<std::string>()] = {{"modifiedAt", record["modifiedAt"]}};
        }
        const bool finalize = body.value("finalize", false);
        if (finalize) {
          // Copies the records and leaves them in place, so a later finalized batch builds on them
          // and replaces this manifest, including one put there by setManifest.
          manifests_[vaultId] = {{"entries", kept},
                                 {"version", 2},
                                 {"vaultId", vaultId},
                                 {"modifiedAt", clock_.nowMs()},
                                 {"settingsHash", nullptr}};
        }
        return FakePellixCloud::json(
            200, {{"written", body["entries"].size()}, {"skipped", 0}, {"finalized", finalize}});
      });
}

void FakeEntryRoutes::setManifest(const std::string& vaultId, nlohmann::json manifest) {
  manifests_[vaultId] = std::move(manifest);
}

std::vector<nlohmann::json> FakeEntryRoutes::batches(const std::string& vaultId) const {
  std::vector<nlohmann::json> bodies;
  for (const LoggedRequest& request :
       cloud_.requestsTo("POST", std::string(kVaults) + vaultId + "/batch-entries")) {
    // A body that is not JSON shows up as a discarded value rather than throwing.
    bodies.push_back(nlohmann::json::parse(request.body, nullptr, false));
  }
  return bodies;
}

}  // namespace brimlode::testing
