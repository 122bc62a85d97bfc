#include "tests/fakes/fake_shared_vault_files.h"

#include <string_view>

namespace brimlode::testing {

namespace {

constexpr std::string_view kSharedVaults = "/api/shared-vaults/";
constexpr std::string_view kMeta = "/meta";

}  // namespace

FakeSharedVaultFiles::FakeSharedVaultFiles(FakePellixCloud& cloud) : cloud_(cloud) {
  cloud_.routeSegment(
      "GET", std::string(kSharedVaults), std::string(kMeta), [this](const FakeRequest& request) {
        const std::string& path = request.logged.path;
        return answer(
            request,
            path.substr(kSharedVaults.size(), path.size() - kSharedVaults.size() - kMeta.size()),
            true);
      });
  for (const char* method : {"GET", "PUT"}) {
    cloud_.routePrefix(method, std::string(kSharedVaults), [this](const FakeRequest& request) {
      std::string id = request.logged.path.substr(kSharedVaults.size());
      if (id.empty() || id.find('/') != std::string::npos) return ScriptedAnswer{.status = 404};
      return answer(request, id, false);
    });
  }
}

ScriptedAnswer FakeSharedVaultFiles::answer(const FakeRequest& request, const std::string& id,
                                            bool meta) {
  auto access = members_.find(id);
  if (access != members_.end() && !access->second.contains(request.userId)) {
    return FakePellixCloud::json(403, {{"error", "Kein Zugriff auf diesen Tresor."}});
  }
  if (request.logged.method == "PUT") {
    nlohmann::json body = request.json();
    if (!body.is_object() || !body.contains("data") || !body["data"].is_string()) {
      return {.status = 400};
    }
    texts_[id] = body["data"].get<std::string>();
    if (access == members_.end()) members_[id] = {request.userId};
    return FakePellixCloud::json(200, {{"ok", true}});
  }
  auto stored = texts_.find(id);
  if (stored == texts_.end()) return {.status = 404};
  if (meta) return FakePellixCloud::json(200, FakePellixCloud::syncMetaOf(stored->second));
  return {.status = 200, .body = stored->second};
}

void FakeSharedVaultFiles::seed(const std::string& id, const std::string& text,
                                std::set<std::string> members) {
  texts_[id] = text;
  members_[id] = std::move(members);
}

void FakeSharedVaultFiles::setMembers(const std::string& id, std::set<std::string> members) {
  members_[id] = std::move(members);
}

std::optional<std::string> FakeSharedVaultFiles::text(const std::string& id) const {
  auto found = texts_.find(id);
  if (found == texts_.end()) return std::nullopt;
  return found->second;
}

}  // namespace brimlode::testing
