/*
 * Drives a running bridge over real loopback sockets and checks who is let in, how each message is
 * answered and what is left after a stop. The fixture starts the bridge for each test and reads
 * port and token back from the bridge info file, which is where a client learns them. Scripted
 * exchanges go through runClient, which takes a list of connections and gives one result for each;
 * SoupClient serves where a connection has to stay open while the test acts. Client, bridge and
 * test share one main loop, so waits keep that loop running instead of blocking it. The age of the
 * last bridge use is measured on the fixture's clock, which moves only when a test advances it.
 */
#include "bridge/browser_bridge.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/bridge_info_file.h"
#include "platform/memory_secure_storage.h"
#include "tests/bridge/bridge_test_clients.h"
#include "tests/core/support/vault_service_fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"

namespace brimlode::bridge {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::kStoreOrigin;
using testing::runClient;
using testing::runUntilComplete;
using testing::SoupClient;

// The service starts without a vault, so getState answers "uninitialized" until a test calls
// createVault().
class BrowserBridgeTest : public testing::VaultServiceTest {
 protected:
  void SetUp() override {
    runUntilComplete(bridge_.start(*service_, nullptr, lockout_));
    // A failed assertion ends SetUp here, before the info file of a bridge that isn't running is
    // read and parsed.
    ASSERT_TRUE(bridge_.isRunning());
    const Json info = Json::parse(testing::readFileText(bridgeInfoFilePath()));
    port_ = info["port"];
    token_ = info["token"];
    // The file and the bridge object must name the same port, or the clients below would talk to
    // something else.
    EXPECT_EQ(port_, *bridge_.port());
  }

  // Lays the given fields over a valid getState request. update() replaces keys of the same name
  // and adds new ones: request({{"token", "falsch"}}) keeps id and action and differs in the token
  // alone. It can't remove a key, so cases that lack an id, an action or a token write out their
  // message themselves.
  Json request(const Json& fields = Json::object()) const {
    Json message = {{"id", "r1"}, {"action", "getState"}, {"token", token_}};
    message.update(fields);
    return message;
  }
  // A step whose expected frames don't come doesn't end the script: the client goes on to the next
  // step, which the test of dropped messages relies on.
  static Json textStep(const std::string& text, int expect = 1, double timeout = 5) {
    return {{"text", text}, {"expect", expect}, {"timeout", timeout}};
  }
  // Gives the connection's whole result, not the bridge's answer. Callers take ["frames"][0] and
  // parse it themselves, since a frame is kept as text.
  Json reply(const Json& fields = Json::object()) const {
    return runClient(port_,
                     {{{"origin", nullptr}, {"steps", {textStep(request(fields).dump())}}}})[0];
  }

  struct ReplyCase {
    const char* name;
    std::string text;
    std::string error;  // empty: the request succeeds
    // The id the answer must carry; "unknown" in the cases where the bridge has no id to give
    // back.
    std::string id = "r1";
  };
  // Sends each case's text on one connection and checks the replies in order.
  void expectReplies(const Json& origin, const std::vector<ReplyCase>& cases) const {
    Json steps = Json::array();
    // All texts go over the same connection, so a refusal that closed it would also cost the cases
    // after it their replies.
    for (const ReplyCase& c : cases) steps.push_back(textStep(c.text));
    const Json frames = runClient(port_, {{{"origin", origin}, {"steps", steps}}})[0]["frames"];
    // Guards the indexing below. Replies are matched to cases by position alone, so one missing
    // frame would shift the later answers onto the wrong cases.
    ASSERT_EQ(frames.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].name);
      const Json answer = Json::parse(frames[i].get<std::string>());
      EXPECT_EQ(answer["id"], cases[i].id);
      // Success is expected exactly when the case names no error.
      EXPECT_EQ(answer["success"], cases[i].error.empty());
      if (!cases[i].error.empty()) {
        EXPECT_EQ(answer["error"], cases[i].error);
      }
    }
  }

  testing::TempDir programDirectory_;
  platform::MemorySecureStorage storage_;
  core::UnlockLockout lockout_{storage_, clock_, clock_};
  // The members above are handed to the lockout and the bridge, so their order matters: they are
  // constructed before their users and destroyed after them.
  BrowserBridge bridge_{clock_, clock_, programDirectory_.path()};
  int port_ = 0;
  std::string token_;
};

// A missing origin, the store extension with or without a trailing slash and a browser extension
// with a lower-case UUID are upgraded. Another extension id, the same UUID in upper case and an
// ordinary web site get 403.
TEST_F(BrowserBridgeTest, OnlyAllowedOriginsAreUpgraded) {
  struct Case {
    Json origin;
    int status;
  };
  const Case cases[] = {
      {nullptr, 101},
      {kStoreOrigin, 101},
      {std::string(kStoreOrigin) + "/", 101},
      {"moz-extension://0f8fad5b-d9cb-469f-a165-70867728950e", 101},
      {"chrome-extension://abcdefghijklmnopabcdefghijklmnop", 403},
      {"moz-extension://0F8FAD5B-D9CB-469F-A165-70867728950E", 403},
      {"https://example.org", 403},
  };
  Json clientCases = Json::array();
  for (const Case& c : cases) {
    // Each connection would send a valid request with the right token, so a 403 can only be due to
    // the origin.
    clientCases.push_back({{"origin", c.origin}, {"steps", {textStep(request().dump())}}});
  }
  const Json results = runClient(port_, clientCases);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].origin.dump());
    EXPECT_EQ(results[i]["status"], cases[i].status);
    if (cases[i].status == 403) {
      EXPECT_EQ(results[i]["body"], "Forbidden: invalid origin");
      EXPECT_TRUE(results[i]["frames"].empty());
    } else {
      ASSERT_EQ(results[i]["frames"].size(), 1u);
      EXPECT_EQ(Json::parse(results[i]["frames"][0].get<std::string>())["success"], true);
    }
  }
  // Only IPv4's loopback is served.
  GError* error = nullptr;
  // This connect blocks and the main loop stands still meanwhile. A listening socket would still
  // let it through, because the kernel completes the handshake by itself, so a null result shows
  // that nothing listens on ::1.
  GSocketClient* client = g_socket_client_new();
  GSocketConnection* v6 = g_socket_client_connect_to_host(
      client, ("[::1]:" + std::to_string(port_)).c_str(), 0, nullptr, &error);
  EXPECT_EQ(v6, nullptr);
  g_clear_error(&error);
  if (v6 != nullptr) g_object_unref(v6);
  g_object_unref(client);
}

// An allowed origin alone isn't enough: without an upgrade the request gets 400. The second client
// offers compression, and the answer names no extension, which in the WebSocket protocol means
// that none is in use; its request is answered all the same.
TEST_F(BrowserBridgeTest, ARequestWithoutUpgradeIsRefusedAndNoCompressionIsAgreed) {
  const Json results =
      runClient(port_, {{{"origin", kStoreOrigin}, {"plain", true}},
                        {{"origin", nullptr},
                         {"extensions", "permessage-deflate; client_max_window_bits"},
                         {"steps", {textStep(request().dump())}}}});
  EXPECT_EQ(results[0]["status"], 400);
  EXPECT_EQ(results[1]["status"], 101);
  EXPECT_EQ(results[1]["headers"].get<std::string>().find("Sec-WebSocket-Extensions"),
            std::string::npos);
  EXPECT_EQ(results[1]["frames"].size(), 1u);
}

// The window includes its last second: after touch() a connection 300 seconds later is still
// admitted, and one at 301 seconds is not. admitted() opens a new connection on each call, so each
// call is judged afresh by the time of its own arrival.
TEST_F(BrowserBridgeTest, OnlyConnectionsSoonAfterBridgeUseAreAdmittedOnArrival) {
  // The extra action reports how the bridge regards the very connection that asks, which a client
  // couldn't tell from getState.
  bridge_.setAction(
      "probe",
      [this](std::shared_ptr<BridgeConnection> connection,
             BrowserBridge::Params) -> platform::Task<nlohmann::ordered_json> {
        co_return nlohmann::ordered_json{{"authorized", bridge_.isAuthorized(connection)}};
      });
  const auto admitted = [&] {
    const Json answer = Json::parse(reply({{"action", "probe"}})["frames"][0].get<std::string>());
    return answer["data"]["authorized"].get<bool>();
  };
  EXPECT_FALSE(admitted()) << "no bridge use yet";
  bridge_.touch();
  clock_.advanceBy(std::chrono::seconds(300));
  EXPECT_TRUE(admitted());
  clock_.advanceBy(std::chrono::seconds(1));
  EXPECT_FALSE(admitted());
}

// A request with a readable id gets that id back even when it is refused. Text that is no JSON
// object is answered under "unknown", and so is an object without an id, which still succeeds.
TEST_F(BrowserBridgeTest, TheEnvelopeIsCheckedBeforeAnyAction) {
  const std::string wrongToken = request({{"token", "falsch"}}).dump();
  expectReplies(
      kStoreOrigin,
      {
          {"wrong token", wrongToken, "Ungültiges Token"},
          {"missing token", R"({"id":"r1","action":"getState"})", "Ungültiges Token"},
          {"unknown action", request({{"action", "foo"}}).dump(), "Unbekannte Aktion: foo"},
          {"no action", Json{{"id", "r1"}, {"token", token_}}.dump(), "Unbekannte Aktion: null"},
          {"no object", "[1]", "Ungültige JSON-Nachricht", "unknown"},
          {"no JSON", "{", "Ungültige JSON-Nachricht", "unknown"},
          {"no id", Json{{"action", "getState"}, {"token", token_}}.dump(), "", "unknown"},
      });
  const Json state = Json::parse(reply()["frames"][0].get<std::string>());
  // Comparing the whole text also catches a field too many. The keys stand in alphabetical order
  // because Json sorts them, whatever order the bridge sent them in.
  EXPECT_EQ(
      state.dump(),
      R"({"data":{"biometricAvailable":false,"state":"uninitialized","vaultName":"Standard"},"id":"r1","success":true})");
}

// A numeric id and a binary frame are passed over without an answer and without closing the
// connection, so the third request's reply is the only frame.
TEST_F(BrowserBridgeTest, WrongKindsGetNoReplyAndBinaryFramesAreDropped) {
  // The first two steps wait for a frame that must not come and run into their short timeouts. An
  // answer to either would raise the frame count above one.
  const Json result = runClient(
      port_, {{{"origin", nullptr},
               {"steps",
                {textStep(request({{"id", 5}}).dump(), 1, 2),
                 {{"binary", true}, {"text", request().dump()}, {"expect", 1}, {"timeout", 1}},
                 textStep(request({{"id", "danach"}}).dump())}}}})[0];
  ASSERT_EQ(result["frames"].size(), 1u);
  EXPECT_EQ(Json::parse(result["frames"][0].get<std::string>())["id"], "danach");
  EXPECT_TRUE(result["close"].is_null());
}

TEST_F(BrowserBridgeTest, LimitsOfMessagesAndStructure) {
  // Wraps the number 1 in that many arrays; nested(2) is [[1]]. In a request it lies inside the
  // message object and params, which are two levels more, so nested(6) gives depth 8 and nested(7)
  // gives depth 9.
  const auto nested = [](int depth) {
    Json value = 1;
    // The named array() makes sure of a new level. Plain braces around a single Json value may
    // copy it instead of wrapping it.
    for (int i = 0; i < depth; ++i) value = Json::array({value});
    return value;
  };
  // The parentheses ask for n zeros; braces would ask for a list of the two values n and 0.
  const auto listOf = [](size_t n) { return Json(std::vector<int>(n, 0)); };
  const auto objectOf = [](size_t n) {
    Json object = Json::object();
    for (size_t i = 0; i < n; ++i) object["k" + std::to_string(i)] = 0;
    return object;
  };
  // Spaces after a JSON text are legal, so the message can be filled to exactly 1'048'576 bytes
  // and still parse. The wrong token then proves that it passed the size check, as the complaint
  // is about the token; one more space brings the size error instead.
  std::string padded = request({{"token", "falsch"}}).dump();
  padded.append(1'048'576 - padded.size(), ' ');
  // The limits are inclusive: a value at the limit succeeds and one above is refused with the
  // limit in the text. "domain in UTF-16 units" adds one ä to 255 letters, which makes 256 units.
  // The refused id of 129 characters still comes back in its answer. The last case keeps to the
  // size limit but opens arrays without end, and must be answered as invalid JSON.
  const std::vector<ReplyCase> cases = {
      {"exactly 1 MiB", padded, "Ungültiges Token"},
      {"one more", padded + " ", "Nachricht zu groß (max 1 MB)", "unknown"},
      {"depth 8", request({{"params", {{"x", nested(6)}}}}).dump(), ""},
      {"depth 9", request({{"params", {{"x", nested(7)}}}}).dump(),
       "JSON-Struktur abgelehnt: Verschachtelung zu tief (max 8)"},
      {"256 elements", request({{"params", {{"x", listOf(256)}}}}).dump(), ""},
      {"257 elements", request({{"params", {{"x", listOf(257)}}}}).dump(),
       "JSON-Struktur abgelehnt: Array zu groß (max 256 Elemente)"},
      {"64 keys", request({{"params", objectOf(64)}}).dump(), ""},
      {"65 keys", request({{"params", objectOf(65)}}).dump(),
       "JSON-Struktur abgelehnt: Objekt hat zu viele Keys (max 64)"},
      {"long key", request({{"params", {{std::string(257, 'k'), 1}}}}).dump(),
       "JSON-Struktur abgelehnt: Key zu lang (max 256 Zeichen)"},
      {"domain 255", request({{"domain", std::string(255, 'd')}}).dump(), ""},
      {"domain 256", request({{"domain", std::string(256, 'd')}}).dump(),
       "JSON-Struktur abgelehnt: Feld \"domain\" zu lang (max 255 Zeichen)"},
      {"domain 256 in params", request({{"params", {{"domain", std::string(256, 'd')}}}}).dump(),
       "JSON-Struktur abgelehnt: Feld \"domain\" zu lang (max 255 Zeichen)"},
      {"domain in UTF-16 units", request({{"domain", std::string(255, 'd') + "\xc3\xa4"}}).dump(),
       "JSON-Struktur abgelehnt: Feld \"domain\" zu lang (max 255 Zeichen)"},
      {"password 257", request({{"params", {{"password", std::string(257, 'p')}}}}).dump(),
       "JSON-Struktur abgelehnt: Feld \"password\" zu lang (max 256 Zeichen)"},
      {"id 129", request({{"id", std::string(129, 'i')}}).dump(),
       "JSON-Struktur abgelehnt: Feld \"id\" zu lang (max 128 Zeichen)", std::string(129, 'i')},
      {"text 65537", request({{"params", {{"note", std::string(65'537, 'n')}}}}).dump(),
       "JSON-Struktur abgelehnt: String zu lang (max 65536 Zeichen)"},
      {"1 MiB of [", std::string(1'048'576, '['), "Ungültige JSON-Nachricht", "unknown"},
  };
  expectReplies(nullptr, cases);
}

TEST_F(BrowserBridgeTest, BrokenFramesCloseOnlyTheirConnection) {
  // Far beyond the 1 MiB that still earned a reply in the limits test. Here the connection itself
  // is closed, although the message arrives in fragments.
  std::string big = request().dump();
  big.append(5'000'000 - big.size(), ' ');
  const Json results = runClient(
      port_, {{{"origin", nullptr}, {"steps", {{{"invalid_utf8", true}, {"expect", 1}}}}},
              {{"origin", nullptr},
               {"steps", {{{"text", big}, {"fragment", 600}, {"expect", 1}, {"timeout", 10}}}}},
              {{"origin", nullptr}, {"steps", {textStep(request().dump())}}}});
  // 1007 is WebSocket's close code for payload that doesn't fit its type, such as text that isn't
  // UTF-8; 1009 stands for a message that is too big.
  EXPECT_EQ(results[0]["close"], 1007);
  EXPECT_EQ(results[1]["close"], 1009);
  ASSERT_EQ(results[2]["frames"].size(), 1u);
  EXPECT_EQ(Json::parse(results[2]["frames"][0].get<std::string>())["success"], true);
}

TEST_F(BrowserBridgeTest, PushesReachOnlyConnectionsThatShowedTheTokenAndDroppedOnesLeave) {
  int notifications = 0;
  // The listener writes to the counter, which is declared first and so outlives the subscription.
  platform::Subscription subscription = bridge_.addListener([&] { ++notifications; });
  SoupClient a(port_);
  SoupClient b(port_);
  ASSERT_TRUE(a.isOpen() && b.isOpen());
  // An open client doesn't mean that the bridge has counted the connection yet, so the loop runs
  // until both are in.
  testing::iterateMainContextWhile([&] { return bridge_.connectionCount() < 2; });
  EXPECT_EQ(bridge_.connectionCount(), 2u);
  a.send(request().dump());
  // The reply shows that the bridge has seen A's token before the vault changes. It also makes
  // received.back() below valid, as the list is no longer empty.
  testing::iterateMainContextWhile([&] { return a.received.empty(); });

  createVault();  // the service notifies on the way: loading, then unlocked
  const std::string unlocked =
      R"({"type":"push","event":"stateChanged","data":{"state":"unlocked","vaultName":"Standard"}})";
  // Pushes for the states on the way may come first, so only the latest frame is compared, as
  // exact text including the key order.
  testing::iterateMainContextWhile([&] { return a.received.back() != unlocked; });
  // B showed no token: nothing within a while of real time.
  bool waited = false;
  // The timer sits on the same main loop, so waiting for it also delivers whatever was sent to B.
  // GLib takes a plain function pointer, hence a lambda without captures that gets the flag as
  // user data.
  g_timeout_add(
      2000,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &waited);
  testing::iterateMainContextUntil(&waited);
  EXPECT_TRUE(b.received.empty());

  // Counted from here so that the vault's own changes don't pass for the notification about the
  // dropped connection.
  const int before = notifications;
  a.close();
  testing::iterateMainContextWhile([&] { return bridge_.connectionCount() > 1; });
  EXPECT_EQ(bridge_.connectionCount(), 1u);
  EXPECT_GT(notifications, before);
}

TEST_F(BrowserBridgeTest, ConnectionsBeyondTheLimitAreTurnedAway) {
  // SoupClient can't be copied, so the vector holds pointers; removing one destroys its client.
  std::vector<std::unique_ptr<SoupClient>> clients;
  for (size_t i = 0; i < BrowserBridge::kMaxConnections; ++i) {
    clients.push_back(std::make_unique<SoupClient>(port_));
  }
  testing::iterateMainContextWhile(
      [&] { return bridge_.connectionCount() < BrowserBridge::kMaxConnections; });
  // The refusal comes as an HTTP status, before any upgrade.
  EXPECT_EQ(runClient(port_, {{{"origin", nullptr}}})[0]["status"], 503);
  clients.pop_back();
  // The place is free only once the bridge has noticed that the client left. Connecting earlier
  // could still meet the full count.
  testing::iterateMainContextWhile(
      [&] { return bridge_.connectionCount() == BrowserBridge::kMaxConnections; });
  EXPECT_EQ(runClient(port_, {{{"origin", nullptr}}})[0]["status"], 101);
}

TEST_F(BrowserBridgeTest, StoppingClosesTheServerAndWithdrawsTheBridgeInfoFile) {
  EXPECT_TRUE(fs::exists(bridgeInfoFilePath()));
  SoupClient extension(port_);
  // stop() must have a counted connection to close, or the close code below would have nothing to
  // come from.
  testing::iterateMainContextWhile([&] { return bridge_.connectionCount() < 1; });
  bridge_.stop();
  // The close handshake completes at once, without waiting out the linger.
  const gint64 before = g_get_monotonic_time();
  testing::iterateMainContextWhile([&] { return !extension.isClosed(); });
  // Real time in microseconds: the whole handshake has to finish within 0.9 seconds.
  EXPECT_LT(g_get_monotonic_time() - before, 900'000);
  // 1001 is WebSocket's code for an endpoint that is going away.
  EXPECT_EQ(extension.closeCode(), 1001);
  EXPECT_FALSE(bridge_.isRunning());
  EXPECT_FALSE(fs::exists(bridgeInfoFilePath()));
  GSocketClient* client = g_socket_client_new();
  GSocketConnection* connection = g_socket_client_connect_to_host(
      client, ("127.0.0.1:" + std::to_string(port_)).c_str(), 0, nullptr, nullptr);
  EXPECT_EQ(connection, nullptr);
  if (connection != nullptr) g_object_unref(connection);
  g_object_unref(client);
}

TEST_F(BrowserBridgeTest, WithTheHostProgramTheManifestsCountAsInstalled) {
  // Not started yet, so the host program can be laid into the directory first. The fixture's
  // bridge started while that directory was still empty and goes on reporting no manifests.
  BrowserBridge second(clock_, clock_, programDirectory_.path());
  const fs::path host = programDirectory_.path() / "brimlode_native_host";
  std::ofstream(host) << "#!/bin/sh\n";
  fs::permissions(host, fs::perms::owner_all);
  int notifications = 0;
  platform::Subscription subscription = second.addListener([&] { ++notifications; });
  runUntilComplete(second.start(*service_, nullptr, lockout_));
  // The flag may turn only after start() has completed, so the loop runs until it does.
  testing::iterateMainContextWhile([&] { return !second.manifestsInstalled(); });
  EXPECT_TRUE(second.manifestsInstalled());
  EXPECT_FALSE(bridge_.manifestsInstalled());
  SoupClient client(*second.port());
  testing::iterateMainContextWhile([&] { return second.connectionCount() < 1; });
  EXPECT_TRUE(second.isRunning());
  EXPECT_EQ(second.connectionCount(), 1u);
  EXPECT_GE(notifications, 3) << "started, manifests installed, one connection";
}

}  // namespace
}  // namespace brimlode::bridge
