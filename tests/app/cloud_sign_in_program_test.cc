// Cloud drive sign-ins of the running program as a user meets them, against bin/cloud-fakes: the
// desktop's browser (a fake that follows the redirects) hands the relay page's link to `gio open`,
// which starts the program's desktop entry, and that start passes the link to the running
// program. On "/sync" the Dropbox tile ends connected; on a fresh home the wizard's restore step
// brings back the three vaults kept on Dropbox.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/cloud_fakes_process.h"
#include "tests/app/running_program.h"
#include "tests/app/setup_steps.h"
#include "tests/support/file_text.h"
#include "tests/support/poll_until.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kPassword[] = "Korrekt-Pferd-Batterie";

class CloudSignInProgramTest : public ::testing::Test {
 protected:
  CloudSignInProgramTest() {
    server_.startWindowManager();
    program_.setDisplay(server_.displayName());
  }

  void pressButton(const std::string& label) { press(program_, label); }

  void unlock() {
    ASSERT_TRUE(program_.waitForText("Entsperren", 30s));
    ASSERT_EQ(program_.reader({"type", "Master-Passwort", kPassword}).status, 0);
    ASSERT_EQ(program_.reader({"activate", "Master-Passwort"}).status, 0);
    ASSERT_TRUE(program_.waitForText("Entsperren", 20s, false));
  }

  // The whole page on the screen, as only what is on it is on the accessibility bus.
  void tallWindow() {
    ASSERT_TRUE(pollUntil([&] { return program_.window().has_value(); }, 30s));
    program_.resizeWindow(1200, 2200);
  }

  void openSettings() {
    ASSERT_TRUE(pollUntil(
        [&] {
          return program_.reader({"press", "Einstellungen"}).status == 0;
        },
        10s));
    ASSERT_TRUE(program_.waitForText("Automatische Sperre", 10s));
  }

  std::vector<std::string> requestPaths(const std::string& fake) {
    const nlohmann::json log = nlohmann::json::parse(fakes_.control("GET", "log?fake=" + fake));
    std::vector<std::string> paths;
    for (const nlohmann::json& request : log.at("requests")) {
      paths.push_back(request.at("method").get<std::string>() + " " +
                      request.at("path").get<std::string>());
    }
    return paths;
  }

  PrivateXServer server_{"1280x2300x24"};
  RunningProgram program_;
  // After the program's lock, which every test run of the session takes first.
  CloudFakesProcess fakes_;
  BrowserDesktop desktop_{program_};
};

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(CloudSignInProgramTest, TheDropboxSignInOfTheSyncPageEndsConnectedThroughTheBrowser) {
  ASSERT_EQ(program_.vaultFixture({"make", "--password", kPassword}).status, 0);
  program_.start();
  unlock();
  tallWindow();
  openSettings();
  pressButton("Sync einrichten");
  ASSERT_TRUE(program_.waitForText("SYNC-ANBIETER", 10s));
  pressButton("Dropbox");
  ASSERT_TRUE(program_.waitForText("Mit Dropbox verbinden", 10s));
  const size_t windows = program_.managedWindows();

  pressButton("Bei Dropbox anmelden");

  EXPECT_TRUE(program_.waitForText("Mit Dropbox verbunden", 10s));
  EXPECT_EQ(program_.managedWindows(), windows);
  const std::string visits = readFileText(desktop_.browserLog());
  EXPECT_NE(
      visits.find("https://localhost:" + std::to_string(fakes_.ports()["dropbox"].get<int>()) +
                  "/oauth2/authorize?"),
      std::string::npos)
      << visits;
  EXPECT_NE(visits.find("\nbrimlode://oauth/dropbox?code="), std::string::npos) << visits;
  EXPECT_TRUE(contains(requestPaths("dropbox"), "POST /oauth2/token"));
}

TEST_F(CloudSignInProgramTest, ANewDeviceRestoresTheThreeVaultsKeptOnDropbox) {
  // The vaults an earlier device made and synced; then the home is fresh again.
  const RunningProgram::Outcome made =
      program_.vaultFixture({"make", "--password", kPassword, "--entry", "Bankkonto", "--entry",
                             "Webmail", "--second-vault", "Arbeit", "--second-vault", "Familie"});
  ASSERT_EQ(made.status, 0);
  const fs::path folder = program_.documents() / "Brimlode";
  nlohmann::json files = {{"/Apps/Brimlode/vaults.json", readFileText(folder / "vaults.json")}};
  std::vector<std::string> names;
  for (const std::string& line : made.lines) {
    std::istringstream words(line);
    std::string kind, id, name;
    words >> kind >> id >> name;
    if (kind != "vault") continue;
    files["/Apps/Brimlode/" + id + ".brimlode"] = readFileText(folder / (id + ".brimlode"));
    names.push_back(name);
  }
  ASSERT_EQ(names, (std::vector<std::string>{"Standard", "Arbeit", "Familie"}));
  fakes_.control("POST", "state", {{"fake", "dropbox"}, {"files", files}});
  fs::remove_all(folder);

  program_.start();
  tallWindow();
  pressButton("Tresor aus Cloud wiederherstellen");
  pressButton("Dropbox");
  ASSERT_TRUE(program_.waitForText(
      "Verbunden! Gib dein Master-Passwort ein um den Tresor herunterzuladen.", 20s));
  ASSERT_EQ(program_.reader({"type", "Master-Passwort", kPassword}).status, 0);
  pressButton("Tresor wiederherstellen");

  // A desktop that offers biometrics asks once; the answer does not matter here.
  EXPECT_TRUE(pollUntil(
      [&] {
        const std::vector<std::string> shown = program_.shownTexts();
        if (contains(shown, "Biometrie aktivieren?")) program_.reader({"press", "Nein"});
        return contains(shown, "Bankkonto");
      },
      60s));
  EXPECT_TRUE(program_.waitForText("Webmail", 5s));
  openSettings();
  EXPECT_TRUE(program_.waitForText("3 Tresore vorhanden", 5s));
  EXPECT_TRUE(program_.waitForText("Familie", 1s, false));
  pressButton("Aktiver Tresor: Standard");
  ASSERT_TRUE(program_.waitForText("Tresore verwalten", 10s));
  for (const std::string& name : names) EXPECT_TRUE(program_.waitForText(name, 5s)) << name;
}

}  // namespace
}  // namespace brimlode::testing
