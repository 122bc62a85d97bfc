/*
 * Checks that the unlock lockout survives the end of the program, with the bridge running in a
 * harness process that can be stopped and started again. HarnessProcess reads the port from the
 * first output line and the token from the info file, then sends unlocks over a WebSocket and
 * control commands over standard input. The fixture first has another program make a vault in a
 * temporary home. The count passes from one run to the next through the keyring, which TearDown()
 * clears.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bridge/bridge_info_file.h"
#include "core/unlock/unlock_lockout.h"
#include "platform/libsecret_storage.h"
#include "tests/bridge/bridge_test_clients.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/python_script.h"
#include "tests/support/temp_home.h"

namespace brimlode::bridge {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Used both to make the vault and to unlock it, so the two must agree.
constexpr char kPassword[] = "Correct-Horse-1";
// The harness's own schema in the keyring, apart from other tests running at once.
const std::string kSchema = "org.example.BridgeHarnessTest" + std::to_string(getpid());

testing::ChildProcess::Options call(std::vector<std::string> argv) {
  testing::ChildProcess::Options options;
  options.argv = std::move(argv);
  return options;
}

// The bridge of bridge-harness in a process of its own, so that a test can restart it.
class HarnessProcess {
 public:
  HarnessProcess() : process_(call({BRIMLODE_BRIDGE_HARNESS, kSchema})) {
    const std::optional<std::string> line = process_.readLine(20s);
    if (!line || !line->starts_with("port ")) {
      // A constructor has no result to return, so the failure is recorded for gtest and port_
      // stays 0.
      ADD_FAILURE() << "bridge-harness did not start";
      return;
    }
    // Skips the five characters of "port ": from "port 4711" it takes 4711.
    port_ = std::stoi(line->substr(5));
    token_ = Json::parse(testing::readFileText(bridgeInfoFilePath()))["token"];
  }
  // Ends the process when a test stops early too, and waits for it, so two harnesses in a row do
  // not overlap.
  ~HarnessProcess() { quit(); }

  // Every command is answered by one line, which must be read even where nobody needs it, as after
  // "advance"; otherwise the next command would get the old answer. No answer within 20 s gives an
  // empty string.
  std::string command(const std::string& line) {
    process_.writeLine(line);
    return process_.readLine(20s).value_or("");
  }
  void quit() {
    // Lets the destructor follow an earlier quit() without writing to a process that has ended.
    if (!process_.running()) return;
    process_.writeLine("quit");
    EXPECT_EQ(process_.waitForExit(20s), 0);
  }

  // Each text a request of its own on one connection; gives the replies' data or error texts.
  std::vector<Json> unlocks(const std::vector<std::string>& passwords) const {
    Json steps = Json::array();
    for (const std::string& password : passwords) {
      const Json request = {{"id", "u"},
                            {"action", "unlock"},
                            {"token", token_},
                            {"params", {{"password", password}}}};
      steps.push_back({{"text", request.dump()}, {"replies", 1}, {"timeout", 20}});
    }
    std::vector<Json> answers;
    // A single case holds all steps, so its result is the first and only one.
    const Json result = testing::runClient(port_, {{{"origin", nullptr}, {"steps", steps}}})[0];
    for (const Json& frame : result["frames"]) {
      const Json reply = Json::parse(frame.get<std::string>());
      if (reply.contains("type")) continue;  // a push
      answers.push_back(reply["success"] == true ? reply["data"] : reply["error"]);
    }
    return answers;
  }

 private:
  testing::ChildProcess process_;
  int port_ = 0;
  std::string token_;
};

Json wrong(int attemptsLeft) {
  return {{"success", false}, {"error", "Falsches Passwort"}, {"attemptsLeft", attemptsLeft}};
}
Json lockedOut(int seconds) {
  return {
      {"success", false},
      {"error", "Zu viele Fehlversuche. Gesperrt für " + std::to_string(seconds) + " Sekunden."},
      {"lockedOut", true},
      {"retryAfterSeconds", seconds}};
}

// Reads the keyring from a separate Python process; an empty string means that nothing is stored.
std::string storedOutside(const char* key) {
  return testing::runDebianPython(BRIMLODE_SOURCE_DIR "/tests/bridge/secret_lookup.py",
                                  Json{{"schema", kSchema}, {"key", key}}.dump());
}

class BridgeHarnessTest : public ::testing::Test {
 protected:
  // home_ is a member and so exists before this runs, which puts the temporary home in place for
  // the program that makes the vault.
  void SetUp() override {
    testing::ChildProcess fixture(call({BRIMLODE_VAULT_FIXTURE, "make", "--password", kPassword}));
    ASSERT_EQ(fixture.waitForExit(60s), 0) << fixture.errorOutput();
  }
  void TearDown() override {
    // The keyring lies outside the temporary home, so removing that would not remove the count.
    platform::LibsecretStorage keyring(kSchema);
    testing::runUntilComplete(core::clearUnlockLockout(keyring));
  }

  testing::TempHome home_;
};

TEST_F(BridgeHarnessTest, TheLockoutOutlivesARestartOfTheProgram) {
  {
    // The inner block ends this process before the next one starts on the same keyring.
    HarnessProcess bridge;
    EXPECT_EQ(bridge.unlocks({"falsch", "falsch", "falsch", "falsch", "falsch", kPassword}),
              (std::vector{wrong(4), wrong(3), wrong(2), wrong(1), wrong(0), lockedOut(30)}));
    EXPECT_EQ(bridge.command("state"), "state error") << "the last failure stays shown";
  }
  EXPECT_FALSE(std::filesystem::exists(bridgeInfoFilePath())) << "withdrawn at the end";
  EXPECT_EQ(storedOutside(core::kUnlockFailedAttemptsKey), "5");

  HarnessProcess restarted;
  EXPECT_EQ(restarted.unlocks({kPassword}), std::vector{lockedOut(30)});
  // Past the 30 s, but the count is still five: one more failure leaves 0 attempts and locks for
  // 60 s, so even the right password after it is refused.
  restarted.command("advance 31");
  EXPECT_EQ(restarted.unlocks({"falsch", kPassword}), (std::vector{wrong(0), lockedOut(60)}));
  restarted.command("advance 61");
  // The empty password after the success gets an error text and does not lock the vault again.
  EXPECT_EQ(restarted.unlocks({kPassword, ""}),
            (std::vector<Json>{{{"success", true}}, "Passwort fehlt"}));
  EXPECT_EQ(restarted.command("state"), "state unlocked");
  EXPECT_EQ(storedOutside(core::kUnlockFailedAttemptsKey), "");
  EXPECT_EQ(storedOutside(core::kUnlockLockoutUntilKey), "");
}

}  // namespace
}  // namespace brimlode::bridge
