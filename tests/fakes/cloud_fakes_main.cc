// cloud-fakes: the fakes of the own cloud, Dropbox, Google Drive and OneDrive on the fixed
// loopback ports that a test build's hosts and drive bases name, presenting the build tree's
// loopback certificate, for the real program under test (never shipped).
//
//   cloud-fakes
//
// Prints one JSON line of the ports once all listen, {"cloud", "dropbox", "googleDrive",
// "oneDrive", "control"}, and runs until it is ended. The own cloud also serves the relay pages
// "/oauth/<provider>", which send a provider's redirect on as the link "brimlode://oauth/...".
//
// The control server (HTTPS too, same certificate) answers under "/__fake/"; <fake> is one of
// "cloud", "dropbox", "googleDrive", "oneDrive":
//   POST "/__fake/reset"             all four fakes anew, without state, scripts or log (204)
//   GET  "/__fake/log?fake=<fake>"   {"requests": [{"method", "path", "query", "body"}]}
//   POST "/__fake/script"            {"fake", "method", "path", "status"?, "body"?, "delayMs"?,
//                                     "hangs"?, "resets"?}: the route's next answer (204)
//   POST "/__fake/state"             seeds a fake: {"fake": "cloud", "accounts": [{"email",
//                                     "password", "userId"}], "vaults": [{"id", "text",
//                                     "name"}], "registry"}; {"fake": "dropbox", "files": {path:
//                                     text}}; {"fake": "googleDrive", "files": {name: text}};
//                                     {"fake": "oneDrive", "items": {path: text}} (204)
//   GET  "/__fake/state?fake=<fake>" the cloud's {"vaults": [{"id", "name", "text"}],
//                                     "registry"}, Dropbox's {"files": {path: text}}, Google
//                                     Drive's {"files": [name]}
// A malformed control request is 400, an unknown fake or route 404.
//
// The ports are fixed, so one cloud-fakes at a time runs on the machine: a later one waits for
// the lock "/tmp/brimlode-cloud-fakes.lock" before it listens.
#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/drive_settings.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/http/maker_hosts.h"
#include "tests/fakes/fake_dropbox.h"
#include "tests/fakes/fake_google_drive.h"
#include "tests/fakes/fake_onedrive.h"
#include "tests/fakes/fake_pellix_cloud.h"
#include "tests/support/loopback_https_server.h"

namespace {

using namespace brimlode;
using namespace brimlode::testing;

// One above the fakes' ports of the test presets.
constexpr int kControlPort = 29435;

// The port of "https://host:port" or "host:port".
int portOf(const std::string& address) {
  const std::string absolute =
      address.starts_with("https://") ? address : "https://" + std::string(address);
  GUri* uri = g_uri_parse(absolute.c_str(), G_URI_FLAGS_NONE, nullptr);
  const int port = uri != nullptr ? g_uri_get_port(uri) : -1;
  if (uri != nullptr) g_uri_unref(uri);
  if (port <= 0) throw std::runtime_error("no loopback port in " + address);
  return port;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string queryValue(const std::string& query, const std::string& name) {
  GHashTable* params = g_uri_parse_params(query.c_str(), -1, "&", G_URI_PARAMS_NONE, nullptr);
  if (params == nullptr) return {};
  const char* value = static_cast<const char*>(g_hash_table_lookup(params, name.c_str()));
  std::string found = value != nullptr ? value : "";
  g_hash_table_unref(params);
  return found;
}

// The member of a control order, or nothing; a reference into the order, which outlives the loop.
const nlohmann::json& memberOr(const nlohmann::json& order, const char* name,
                               const nlohmann::json& none) {
  auto found = order.find(name);
  return found != order.end() ? *found : none;
}

const nlohmann::json& listOf(const nlohmann::json& order, const char* name) {
  static const nlohmann::json none = nlohmann::json::array();
  return memberOr(order, name, none);
}

const nlohmann::json& objectOf(const nlohmann::json& order, const char* name) {
  static const nlohmann::json none = nlohmann::json::object();
  return memberOr(order, name, none);
}

ScriptedAnswer jsonAnswer(int status, const nlohmann::json& body) {
  return {.status = status, .body = body.dump(), .headers = {{"Content-Type", "application/json"}}};
}

struct Ports {
  int cloud = portOf(platform::cloudApiHost());
  int dropbox = portOf(cloud::buildDropboxApiBase());
  int googleDrive = portOf(cloud::buildGoogleDriveBase());
  int oneDrive = portOf(cloud::buildMicrosoftGraphBase());
};

// The four fakes of one reset.
struct Fakes {
  Fakes(const std::string& pem, const Ports& ports)
      : cloud(pem, platform::systemClock(), platform::systemTimers(), ports.cloud),
        dropbox(pem, platform::systemClock(), platform::systemTimers(), ports.dropbox),
        googleDrive(pem, platform::systemClock(), platform::systemTimers(), ports.googleDrive),
        oneDrive(pem, platform::systemClock(), platform::systemTimers(), ports.oneDrive) {
    // The maker's relay page: the provider's redirect goes on to the program as its own link.
    cloud.routePrefix(
        "GET", "/oauth/",
        [](const FakeRequest& request) {
          std::string link = "brimlode://oauth/" + request.logged.path.substr(7);
          if (!request.logged.query.empty()) link += "?" + request.logged.query;
          return ScriptedAnswer{.status = 302, .headers = {{"Location", link}}};
        },
        false);
  }

  FakePellixCloud cloud;
  FakeDropbox dropbox;
  FakeGoogleDrive googleDrive;
  FakeOneDrive oneDrive;
};

class CloudFakes {
 public:
  CloudFakes(std::string pem, Ports ports)
      : pem_(std::move(pem)),
        ports_(ports),
        fakes_(std::make_unique<Fakes>(pem_, ports_)),
        control_(pem_, platform::systemClock(), platform::systemTimers(), kControlPort) {
    control_.respondWith([this](const LoggedRequest& request) {
      try {
        return control(request);
      } catch (const std::exception& failure) {
        return jsonAnswer(400, {{"error", failure.what()}});
      }
    });
  }

  nlohmann::json portsJson() const {
    return {{"cloud", ports_.cloud},
            {"dropbox", ports_.dropbox},
            {"googleDrive", ports_.googleDrive},
            {"oneDrive", ports_.oneDrive},
            {"control", kControlPort}};
  }

 private:
  ScriptedAnswer control(const LoggedRequest& request) {
    const std::string& route = request.path;
    if (request.method == "POST" && route == "/__fake/reset") {
      fakes_.reset();
      fakes_ = std::make_unique<Fakes>(pem_, ports_);
      return {.status = 204};
    }
    if (request.method == "GET" && route == "/__fake/log") {
      return log(queryValue(request.query, "fake"));
    }
    if (request.method == "POST" && route == "/__fake/script") {
      return script(nlohmann::json::parse(request.body));
    }
    if (request.method == "POST" && route == "/__fake/state") {
      return seed(nlohmann::json::parse(request.body));
    }
    if (request.method == "GET" && route == "/__fake/state") {
      return state(queryValue(request.query, "fake"));
    }
    return {.status = 404};
  }

  const std::vector<LoggedRequest>* requestsOf(const std::string& fake) const {
    if (fake == "cloud") return &fakes_->cloud.requests();
    if (fake == "dropbox") return &fakes_->dropbox.requests();
    if (fake == "googleDrive") return &fakes_->googleDrive.requests();
    if (fake == "oneDrive") return &fakes_->oneDrive.requests();
    return nullptr;
  }

  ScriptedAnswer log(const std::string& fake) const {
    const std::vector<LoggedRequest>* requests = requestsOf(fake);
    if (requests == nullptr) return {.status = 404};
    nlohmann::json list = nlohmann::json::array();
    for (const LoggedRequest& request : *requests) {
      list.push_back({{"method", request.method},
                      {"path", request.path},
                      {"query", request.query},
                      {"body", request.body}});
    }
    return jsonAnswer(200, {{"requests", list}});
  }

  ScriptedAnswer script(const nlohmann::json& order) {
    const std::string fake = order.at("fake").get<std::string>();
    FakeAnswer answer{
        .status = order.value("status", -1),
        .body = order.value("body", std::string()),
        .delay = std::chrono::milliseconds(order.value("delayMs", 0)),
        .hangs = order.value("hangs", false),
        .resets = order.value("resets", false),
    };
    const std::string method = order.at("method").get<std::string>();
    const std::string path = order.at("path").get<std::string>();
    if (fake == "cloud") {
      fakes_->cloud.script(method, path, std::move(answer));
    } else if (fake == "dropbox") {
      fakes_->dropbox.script(method, path, std::move(answer));
    } else if (fake == "googleDrive") {
      fakes_->googleDrive.script(method, path, std::move(answer));
    } else if (fake == "oneDrive") {
      fakes_->oneDrive.script(method, path, std::move(answer));
    } else {
      return {.status = 404};
    }
    return {.status = 204};
  }

  ScriptedAnswer seed(const nlohmann::json& order) {
    const std::string fake = order.at("fake").get<std::string>();
    if (fake == "cloud") {
      FakePellixCloud& cloud = fakes_->cloud;
      for (const nlohmann::json& account : listOf(order, "accounts")) {
        cloud.addAccount(account.at("email"), account.at("password"), account.at("userId"));
      }
      for (const nlohmann::json& vault : listOf(order, "vaults")) {
        cloud.seedVault(vault.at("id"), vault.at("text"), vault.value("name", std::string()));
      }
      if (order.contains("registry")) cloud.seedRegistry(order.at("registry"));
    } else if (fake == "dropbox") {
      for (const auto& [path, text] : objectOf(order, "files").items()) {
        fakes_->dropbox.putFile(path, text.get<std::string>());
      }
    } else if (fake == "googleDrive") {
      for (const auto& [name, text] : objectOf(order, "files").items()) {
        fakes_->googleDrive.addFile(name, text.get<std::string>());
      }
    } else if (fake == "oneDrive") {
      for (const auto& [path, text] : objectOf(order, "items").items()) {
        fakes_->oneDrive.putItem(path, text.get<std::string>());
      }
    } else {
      return {.status = 404};
    }
    return {.status = 204};
  }

  ScriptedAnswer state(const std::string& fake) const {
    if (fake == "cloud") {
      nlohmann::json vaults = nlohmann::json::array();
      for (const std::string& id : fakes_->cloud.vaultIds()) {
        vaults.push_back({{"id", id},
                          {"name", fakes_->cloud.vaultName(id).value_or("")},
                          {"text", fakes_->cloud.vaultText(id).value_or("")}});
      }
      const std::optional<std::string>& registry = fakes_->cloud.registry();
      return jsonAnswer(
          200, {{"vaults", vaults}, {"registry", registry ? nlohmann::json(*registry) : nullptr}});
    }
    if (fake == "dropbox") {
      nlohmann::json files = nlohmann::json::object();
      for (const std::string& path : fakes_->dropbox.filePaths()) {
        files[path] = *fakes_->dropbox.file(path);
      }
      return jsonAnswer(200, {{"files", files}});
    }
    if (fake == "googleDrive") {
      return jsonAnswer(200, {{"files", fakes_->googleDrive.fileNames()}});
    }
    return {.status = 404};
  }

  std::string pem_;
  Ports ports_;
  std::unique_ptr<Fakes> fakes_;
  LoopbackHttpsServer control_;
};

// Waits for the machine's one cloud-fakes lock and keeps it until the process ends.
void lockTheFixedPorts() {
  // The machine's folder, whatever TMPDIR says: the ports are the machine's too.
  const int descriptor =
      ::open("/tmp/brimlode-cloud-fakes.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) {
    throw std::runtime_error("the lock of the fixed ports is not available");
  }
}

}  // namespace

int main() {
  try {
    lockTheFixedPorts();
    CloudFakes fakes(fileText(BRIMLODE_LOOPBACK_TRUST_DIR "/localhost.pem"), Ports{});
    std::printf("%s\n", fakes.portsJson().dump().c_str());
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "cloud-fakes: %s\n", failure.what());
    return 1;
  }
  return 0;
}
