/*
 * Takes the updater through check, download and install against a local HTTPS server, then the
 * dialog state and the automatic and manual checks built on it. Data passes from step to step as
 * in the program: checkForUpdate gives an UpdateInfo, download turns it into a
 * DownloadedInstaller, and install starts that file and then exits. The fixture wires the service
 * to a temporary folder and to hooks that note the exit instead of ending the test process.
 * Timeouts and the delay before the exit run on clock_, which the tests advance by hand. A started
 * installer is a real process, so its marker file is polled in real time.
 */
#include "bridge/update_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/update_checks.h"
#include "bridge/update_dialog_state.h"
#include "cloud/cloud_endpoint.h"
#include "platform/sha256.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/fakes/update_server.h"
#include "tests/platform/http/https_test.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/poll_until.h"

namespace brimlode::bridge {
namespace {

namespace fs = std::filesystem;
using testing::FakeUpdateServer;
using testing::ScriptedAnswer;

TEST(CompareVersions, ComparesNumericPartsAndIgnoresSuffixes) {
  struct Case {
    std::string a, b;
    int expected;
  };
  // Parts compare as numbers, so 10 is above 9, and a missing part counts as 0. A suffix after -
  // or + is ignored, and the letter in "2.a" reads as 0. The last two rows go beyond 64 bits:
  // 18446744073709551614 is 2^64 - 2, and the run of nines must still be larger than it and equal
  // to itself.
  const std::vector<Case> cases = {
      {"1.9.3", "1.10.0", -1},
      {"1.10.0", "1.9.3", 1},
      {"1.2.0", "1.2", 0},
      {"1.2.3-beta", "1.2.3", 0},
      {"1.2.3+b7", "1.2.4", -1},
      {"2.a", "2.0", 0},
      {"1.999999999999999999999999999999", "1.18446744073709551614", 1},
      {"1.999999999999999999999999999999", "1.999999999999999999999999999999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(SanitizeInstallerFileName, KeepsSafeCharactersAndRefusesDotNames) {
  // Together the two parts are 200 characters long, and the last 128 are kept, so a long name
  // loses its beginning and not its extension.
  const std::string longName(72, 'a');
  const std::string tail(128, 'b');
  // An empty name, "." and ".." can't name a file and get the fallback. Other unsuitable
  // characters become one underscore each: in "Setup (x64)" the space and the opening bracket give
  // the two underscores of "Setup__x64_".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "brimlode-installer"},   {".", "brimlode-installer"},
      {"..", "brimlode-installer"}, {"Brimlode Setup (x64).run", "Brimlode_Setup__x64_.run"},
      {"a/b\\c", "a_b_c"},          {longName + tail, tail},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(sanitizeInstallerFileName(name), expected) << name;
  }
}

class UpdateServiceTest : public testing::HttpsTest {
 protected:
  void SetUp() override {
    char* made = g_dir_make_tmp("update-test-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    temporary_ = made;
    // g_dir_make_tmp hands over allocated memory, which is released once the path has been copied.
    g_free(made);
  }
  void TearDown() override { fs::remove_all(temporary_); }

  UpdateService serviceFor(const std::string& apiBase, const std::string& root) {
    cloud::CloudEndpoint endpoint{.host = apiBase.substr(8, apiBase.find('/', 8) - 8)};
    endpoint.trust.rootCertificatePem = root;
    // The hooks write into the fixture, so the service must not outlive it. The endpoint is
    // captured by value because the local one is gone when this function returns.
    return UpdateService(
        {.apiBase = apiBase,
         .createClient = [this, endpoint] { return endpoint.createClient(clock_); },
         .currentAppVersion = [] { return std::string("1.9.3"); },
         .temporaryDirectory = [this] { return temporary_.string(); },
         .startProcess =
             [this](const std::string& path) {
               // Noted and then really started, so a test can check both the path and what the
               // script did.
               started_.push_back(path);
               startDetachedProcess(path);
             },
         .finishBeforeExit = [this]() -> platform::Task<void> {
           finishedAtMicros_ = clock_.nowMicros();
           co_return;
         },
         .exitApplication =
             [this](int code) {
               exitCode_ = code;
               exitedAtMicros_ = clock_.nowMicros();
             }},
        clock_);
  }
  UpdateService serviceFor(const FakeUpdateServer& server) {
    return serviceFor(server.apiBase(), certificates_->root);
  }

  // The values are pasted in without escaping, so they must not contain quotes or backslashes.
  std::string versionAnswer(const std::string& run, const std::string& digest) {
    return R"({"version":"1.10.0","linux":{"run":")" + run + R"(","runSha256":")" + digest +
           R"("}})";
  }

  // A script that writes its argument count to the marker.
  std::string installerScript() const {
    // The marker tells two things at once: its presence shows that the script ran, and a content
    // of 0 that it was given no arguments.
    return "#!/bin/sh\necho \"$#\" > '" + (temporary_ / "marker").string() + "'\n";
  }

  // Runs the download to its end and gives the error's text, which is empty when the task
  // succeeded.
  std::string failureOf(platform::Task<DownloadedInstaller> task) {
    auto outcome = testing::startTracked(std::move(task));
    testing::iterateMainContextUntil(&outcome->done);
    return outcome->failure();
  }

  // Finds the folders that downloads made, by their prefix and directly below the temporary
  // folder. A refused download must leave none of them.
  std::vector<fs::path> madeFolders() const {
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(temporary_)) {
      if (item.path().filename().string().starts_with("brimlode-update-")) {
        folders.push_back(item.path());
      }
    }
    return folders;
  }

  fs::path temporary_;
  std::vector<std::string> started_;
  // Empty until the exit hook is called, which tells "has not exited" apart from an exit with code
  // 0.
  std::optional<int> exitCode_;
  int64_t finishedAtMicros_ = 0;
  int64_t exitedAtMicros_ = 0;
};

TEST_F(UpdateServiceTest, TheCheckReadsTheVersionAnswerAndGivesNothingOnAnyFailure) {
  struct Case {
    std::string name;
    ScriptedAnswer answer;
    bool answered;
    bool available;
  };
  const std::string digest(64, 'A');
  // Two outcomes are kept apart. An answer that can be read gives an info, with available false
  // when the version isn't newer or there is nothing to download for Linux. An answer that can't
  // be used gives no info at all. The body of the last case is valid, so its status alone makes it
  // fail.
  const std::vector<Case> cases = {
      {"update", {.body = versionAnswer("https://x/dl/a.run", digest)}, true, true},
      {"no linux run", {.body = R"({"version":"1.10.0","linux":{}})"}, true, false},
      {"same version",
       {.body = R"({"version":"1.9.3","linux":{"run":"https://x/a"}})"},
       true,
       false},
      {"version of the wrong kind", {.body = R"({"version":110})"}, false, false},
      {"not JSON", {.body = "<html>"}, false, false},
      {"status 500", {.status = 500, .body = R"({"version":"2.0"})"}, false, false},
  };
  for (const Case& c : cases) {
    // A new server for each case lets the count of requests start at zero.
    FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
    server.version = c.answer;
    UpdateService service = serviceFor(server);
    std::optional<UpdateInfo> info = testing::runUntilComplete(service.checkForUpdate());
    // Asserted because the checks after it depend on whether there is an info to look into.
    ASSERT_EQ(info.has_value(), c.answered) << c.name;
    if (info) {
      EXPECT_EQ(info->available, c.available) << c.name;
      EXPECT_EQ(info->currentVersion, "1.9.3");
    }
    // Exactly one request even in the failing cases: the check doesn't try again.
    ASSERT_EQ(server.requests().size(), 1u) << c.name;
    EXPECT_EQ(server.requests()[0].path, "/api/version");
    bool acceptsJson = false;
    for (const auto& [name, value] : server.requests()[0].headers) {
      // Header names are compared without regard to case, as HTTP defines them; |= keeps a match
      // found in an earlier header.
      acceptsJson |= g_ascii_strcasecmp(name.c_str(), "Accept") == 0 && value == "application/json";
    }
    EXPECT_TRUE(acceptsJson) << c.name;
  }
}

TEST_F(UpdateServiceTest, TheCheckGivesNothingForAClosedPortAStallAndAnUnknownRoot) {
  std::string closed =
      "https://localhost:" + std::to_string(testing::closedLoopbackPort()) + "/api";
  UpdateService closedService = serviceFor(closed, certificates_->root);
  EXPECT_FALSE(testing::runUntilComplete(closedService.checkForUpdate()).has_value());

  // The version answer is good, but the certificate comes from a root the service wasn't given, so
  // the connection must fail before the answer counts.
  FakeUpdateServer unknown(certificates_->unknownRootLeaf.certificateAndKeyPem, clock_, clock_);
  unknown.version = {.body = R"({"version":"2.0"})"};
  UpdateService unknownService = serviceFor(unknown);
  EXPECT_FALSE(testing::runUntilComplete(unknownService.checkForUpdate()).has_value());

  FakeUpdateServer stalled(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
  stalled.version = ScriptedAnswer::none();
  UpdateService stalledService = serviceFor(stalled);
  auto outcome = testing::startTracked(stalledService.checkForUpdate());
  // The clock may move only once the request has reached the server, so that the timeout is being
  // measured by then.
  testing::iterateMainContextWhile([&] { return stalled.requests().empty(); });
  // The limit is ten seconds: after 9'999 ms the check is still waiting, and one more millisecond
  // ends it.
  clock_.advanceBy(std::chrono::milliseconds(9'999));
  testing::drainMainContext();
  EXPECT_FALSE(outcome->done);
  clock_.advanceBy(std::chrono::milliseconds(1));
  testing::iterateMainContextUntil(&outcome->done);
  // Two optionals lie inside each other: the outer one says that the task gave a result, the inner
  // one that this result is "no info".
  EXPECT_FALSE(outcome->value->has_value());
}

TEST_F(UpdateServiceTest, DownloadsIntoAPrivateFolderChecksTheDigestAndStartsTheInstaller) {
  FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
  std::string script = installerScript();
  std::string digest = g_ascii_strup(platform::sha256Hex(script).c_str(), -1);
  // The last part of the address is decoded to "Brimlode Setup (x64).run" and then cleaned to
  // "Brimlode_Setup__x64_.run", the name of the planted file below.
  server.version = {.body = versionAnswer(server.url("/dl/Brimlode%20Setup%20(x64).run"), digest)};
  server.installer = {.body = script};
  // What another user could have planted under the name in the shared folder stays untouched.
  fs::path planted = temporary_ / "Brimlode_Setup__x64_.run";
  testing::writeFileText(planted, "planted");
  chmod(planted.c_str(), 0666);

  UpdateService service = serviceFor(server);
  std::optional<UpdateInfo> info = testing::runUntilComplete(service.checkForUpdate());
  ASSERT_TRUE(info && info->available);
  std::vector<double> progress;
  DownloadedInstaller installer = testing::runUntilComplete(
      service.download(*info, [&progress](double fraction) { progress.push_back(fraction); }));

  fs::path file(installer.path);
  EXPECT_EQ(file.filename(), "Brimlode_Setup__x64_.run");
  // The file lies two levels down: between it and the temporary folder is one made for this
  // download, open to its owner only. That is why the planted file of the same name isn't in the
  // way.
  EXPECT_EQ(file.parent_path().parent_path(), temporary_);
  EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
  // The installer needs the execute bit to be started, and nobody but the owner may change it
  // between the digest check and the start.
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_all);
  EXPECT_EQ(testing::readFileText(file), script);
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  EXPECT_EQ(testing::readFileText(planted), "planted");
  EXPECT_EQ(fs::status(planted).permissions() & fs::perms::all, static_cast<fs::perms>(0666));

  int64_t startMicros = clock_.nowMicros();
  auto installed = testing::startTracked(service.install(installer));
  // The start doesn't depend on the clock, so it must have happened while no time has passed.
  testing::drainMainContext();
  ASSERT_EQ(started_, std::vector<std::string>{installer.path});
  // The shell creates the marker before echo writes to it, so the test waits for the file first
  // and for its content afterwards.
  ASSERT_TRUE(testing::pollUntil([this] { return fs::exists(temporary_ / "marker"); },
                                 std::chrono::seconds(10)));
  ASSERT_TRUE(
      testing::pollUntil([this] { return testing::readFileText(temporary_ / "marker") == "0\n"; },
                         std::chrono::seconds(10)));
  // The exit follows 500 ms after the start: at 499 ms there is no exit code yet, and one more
  // millisecond brings it.
  clock_.advanceBy(std::chrono::milliseconds(499));
  testing::drainMainContext();
  EXPECT_FALSE(exitCode_.has_value());
  clock_.advanceBy(std::chrono::milliseconds(1));
  testing::iterateMainContextUntil(&installed->done);
  EXPECT_EQ(installed->failure(), "");
  EXPECT_EQ(exitCode_, 0);
  EXPECT_GE(exitedAtMicros_ - startMicros, 500'000);
  EXPECT_GE(exitedAtMicros_, finishedAtMicros_);
}

TEST_F(UpdateServiceTest, RefusesUnsafeOrFailedDownloadsAndLeavesNoFile) {
  FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
  server.installer = {.body = "installer"};
  std::string good = platform::sha256Hex("installer");
  std::string url = server.url("/dl/setup.run");
  struct Case {
    std::string name;
    std::string url;
    std::optional<std::string> digest;
    int status;
    std::string failure;
    bool requested;
  };
  // The last field says whether the server may be asked at all. Scheme and digest are checked
  // beforehand, so the first three cases send nothing; a wrong digest or a 404 shows only after a
  // request. good.substr(1) leaves 63 digits, one too few for SHA-256.
  const std::vector<Case> cases = {
      {"http", "http://127.0.0.1:1/dl/a.run", good, 200,
       "UpdateError: Refusing non-HTTPS update URL", false},
      {"no digest", url, std::nullopt, 200, "UpdateError: " + std::string(kMissingDigestText),
       false},
      {"63 digits", url, good.substr(1), 200, "UpdateError: " + std::string(kMissingDigestText),
       false},
      {"wrong digest", url, std::string(64, '0'), 200,
       "UpdateError: SHA-256 mismatch: expected " + std::string(64, '0') + ", got " + good, true},
      {"404", url, good, 404, "UpdateError: Download failed: HTTP 404", true},
  };
  for (const Case& c : cases) {
    // All cases share the server, so only the growth of its request count belongs to the current
    // one.
    size_t before = server.requests().size();
    server.installer.status = c.status;
    UpdateService service = serviceFor(server);
    UpdateInfo info{
        .available = true, .latestVersion = "2.0", .downloadUrl = c.url, .sha256 = c.digest};
    EXPECT_EQ(failureOf(service.download(info, nullptr)), c.failure) << c.name;
    EXPECT_EQ(server.requests().size() > before, c.requested) << c.name;
    EXPECT_TRUE(madeFolders().empty()) << c.name;
  }
}

TEST_F(UpdateServiceTest, InstallRefusesADeletedFileAndAFileElsewhere) {
  FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
  server.installer = {.body = "installer"};
  // A link planted under the name in the shared folder is neither followed nor replaced.
  fs::path victim = temporary_ / "victim";
  testing::writeFileText(victim, "victim");
  // The download address below ends in a slash and so gives no file name. The fallback is used,
  // which is exactly the name of this link.
  fs::create_symlink(victim, temporary_ / "brimlode-installer");
  UpdateService service = serviceFor(server);
  UpdateInfo info{.available = true,
                  .latestVersion = "2.0",
                  .downloadUrl = server.url("/dl/"),
                  .sha256 = platform::sha256Hex("installer")};
  DownloadedInstaller installer = testing::runUntilComplete(service.download(info, nullptr));
  EXPECT_EQ(fs::path(installer.path).filename(), "brimlode-installer");

  EXPECT_EQ(testing::readFileText(victim), "victim");
  EXPECT_TRUE(fs::is_symlink(temporary_ / "brimlode-installer"));

  // The file exists and has the right content, so only its place is left as a reason to refuse: it
  // lies directly in the temporary folder and not in one that a download made.
  DownloadedInstaller elsewhere = installer;
  elsewhere.folder = temporary_.string();
  elsewhere.path = (temporary_ / "elsewhere").string();
  testing::writeFileText(elsewhere.path, "installer");
  auto outside = testing::startTracked(service.install(elsewhere));
  testing::iterateMainContextUntil(&outside->done);
  EXPECT_EQ(outside->failure(), "UpdateError: Installer outside temp dir refused");

  // The untouched result of the download becomes invalid only by this removal, so the error must
  // come from looking at the file again at install time.
  fs::remove(installer.path);
  auto deleted = testing::startTracked(service.install(installer));
  testing::iterateMainContextUntil(&deleted->done);
  EXPECT_EQ(deleted->failure(), "UpdateError: Installer no longer exists");
  // Neither refusal may have started a process or ended the program.
  EXPECT_TRUE(started_.empty());
  EXPECT_FALSE(exitCode_.has_value());
}

// Runs the shell command as the user "nobody"; false where the tests may not change users.
bool runAsAnotherUser(const std::string& command) {
  // Only root may take on another user's id, and setpriv has to be installed.
  if (getuid() != 0 || !g_file_test("/usr/bin/setpriv", G_FILE_TEST_IS_EXECUTABLE)) return false;
  // --clear-groups also drops root's additional groups, so the shell has no rights beyond those of
  // the other user. GLib needs the list to end in a null pointer.
  gchar* argv[] = {const_cast<gchar*>("/usr/bin/setpriv"), const_cast<gchar*>("--reuid=65534"),
                   const_cast<gchar*>("--regid=65534"),    const_cast<gchar*>("--clear-groups"),
                   const_cast<gchar*>("/bin/sh"),          const_cast<gchar*>("-c"),
                   const_cast<gchar*>(command.c_str()),    nullptr};
  gint status = 0;
  // True only if the shell could be started and its command ended with status 0.
  return g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr,
                      &status, nullptr) &&
         g_spawn_check_wait_status(status, nullptr);
}

TEST_F(UpdateServiceTest, WhatAnotherUserPlantedUnderTheNameIsNeitherUsedNorChanged) {
  // The shared temporary folder as /tmp is: everybody may create files in it.
  chmod(temporary_.c_str(), 01777);
  const fs::path planted = temporary_ / "Brimlode_Setup__x64_.run";
  const fs::path victim = temporary_ / "victim";
  testing::writeFileText(victim, "victim");
  // Open to everybody, so that writing through the link would succeed and show up in the content.
  chmod(victim.c_str(), 0666);
  const std::string script = installerScript();
  const std::string digest = platform::sha256Hex(script);
  const std::vector<std::string> plants = {
      "printf planted > '" + planted.string() + "' && chmod 0666 '" + planted.string() + "'",
      "ln -s '" + victim.string() + "' '" + planted.string() + "'",
  };
  for (const std::string& plant : plants) {
    SCOPED_TRACE(plant);
    // Clears the previous round. remove() takes away a link itself and not its target, and a
    // missing file is no error. A marker left over would end the wait for the new script too
    // early.
    fs::remove(planted);
    fs::remove(temporary_ / "marker");
    // Without the other user the rest would prove nothing, so the test is skipped rather than
    // passed.
    if (!runAsAnotherUser(plant)) GTEST_SKIP() << "no other user to plant the file";
    FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
    server.installer = {.body = script};
    UpdateService service = serviceFor(server);
    UpdateInfo info{.available = true,
                    .latestVersion = "1.10.0",
                    .downloadUrl = server.url("/dl/Brimlode%20Setup%20(x64).run"),
                    .sha256 = digest};
    DownloadedInstaller installer = testing::runUntilComplete(service.download(info, nullptr));
    EXPECT_NE(fs::path(installer.path), planted);
    auto installed = testing::startTracked(service.install(installer));
    ASSERT_TRUE(
        testing::pollUntil([this] { return testing::readFileText(temporary_ / "marker") == "0\n"; },
                           std::chrono::seconds(10)));
    // Covers the whole delay between the start and the exit, so that install() can finish.
    clock_.advanceBy(std::chrono::milliseconds(500));
    testing::iterateMainContextUntil(&installed->done);
    EXPECT_EQ(installed->failure(), "");
    EXPECT_EQ(started_.back(), installer.path);
    EXPECT_EQ(testing::readFileText(victim), "victim");
    // What was planted must still be of its own kind: a link in the second round and a plain file
    // in the first.
    EXPECT_EQ(fs::is_symlink(planted), plant.starts_with("ln"));
    if (!fs::is_symlink(planted)) {
      EXPECT_EQ(testing::readFileText(planted), "planted");
      EXPECT_EQ(fs::status(planted).permissions() & fs::perms::all, static_cast<fs::perms>(0666));
    }
  }
}

TEST_F(UpdateServiceTest, TheDialogShowsProgressAndItsOwnTextsForFailures) {
  FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
  server.installer = {.status = 404};
  UpdateService service = serviceFor(server);
  UpdateInfo info{.available = true,
                  .currentVersion = "1.9.3",
                  .latestVersion = "1.10.0",
                  .downloadUrl = server.url("/dl/setup.run"),
                  .sha256 = platform::sha256Hex("installer")};
  UpdateDialogState dialog(info, service);
  EXPECT_EQ(dialog.versionText(), "Version 1.10.0 ist verfügbar.");
  EXPECT_EQ(dialog.currentVersionText(), "Aktuelle Version: 1.9.3");

  testing::runUntilComplete(dialog.download());
  EXPECT_FALSE(dialog.downloaded());
  // The dialog shows a text of its own for the user and not the service's "Download failed: HTTP
  // 404".
  EXPECT_EQ(dialog.errorText(), "Fehler: Download fehlgeschlagen. Bitte Verbindung prüfen.");

  server.installer = {.body = "installer"};
  // The task runs up to its first wait before control returns here, so the state during the
  // download can be seen: busy, not closable and with the earlier error gone.
  auto started = testing::startTracked(dialog.download());
  EXPECT_TRUE(dialog.downloading());
  EXPECT_FALSE(dialog.closable());
  EXPECT_FALSE(dialog.error().has_value());
  testing::iterateMainContextUntil(&started->done);
  EXPECT_TRUE(dialog.downloaded());
  EXPECT_TRUE(dialog.closable());
  EXPECT_EQ(dialog.percentText(), "100 %");

  // Takes the installer away behind the dialog's back. There is just this one folder, since the
  // failed first download left none.
  fs::remove_all(madeFolders().at(0));
  testing::runUntilComplete(dialog.install());
  EXPECT_EQ(dialog.errorText(), "Fehler: Installation fehlgeschlagen. Bitte erneut versuchen.");
  // A failed installation keeps the download, so the dialog stays at the step that can be tried
  // again.
  EXPECT_TRUE(dialog.downloaded());
  EXPECT_TRUE(started_.empty());
}

TEST_F(UpdateServiceTest, TheAutomaticCheckHonoursTheSwitchAndNotesTheTime) {
  FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
  server.version = {.body = versionAnswer(server.url("/dl/a.run"), std::string(64, 'a'))};
  platform::Preferences preferences(temporary_ / "preferences.json");
  testing::RecordingScreenContext screen;
  std::vector<std::string> offered;
  ShowUpdateDialog show = [&offered](const shell::ScreenContext&,
                                     UpdateInfo info) -> platform::Task<void> {
    offered.push_back(info.latestVersion);
    co_return;
  };
  UpdateService service = serviceFor(server);

  // When switched off, the check neither asks the server nor notes a time.
  preferences.setBool(kAutoUpdateCheckKey, false);
  testing::runUntilComplete(
      autoCheckForUpdates(screen.context(), preferences, clock_, service, show));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(preferences.getInt(kLastUpdateCheckKey).has_value());

  // Removing the key, rather than setting it to true, shows that the check is on by default.
  preferences.remove(kAutoUpdateCheckKey);
  testing::runUntilComplete(
      autoCheckForUpdates(screen.context(), preferences, clock_, service, show));
  EXPECT_EQ(server.requests().size(), 1u);
  // The noted time is in milliseconds and comes from the clock that was passed in.
  EXPECT_EQ(preferences.getInt(kLastUpdateCheckKey), clock_.nowMs());
  EXPECT_EQ(offered, std::vector<std::string>{"1.10.0"});
}

TEST_F(UpdateServiceTest, TheManualCheckTellsWhatCameOfIt) {
  FakeUpdateServer server(certificates_->rootLeaf.certificateAndKeyPem, clock_, clock_);
  testing::RecordingScreenContext screen;
  int offers = 0;
  ShowUpdateDialog show = [&offers](const shell::ScreenContext&,
                                    UpdateInfo) -> platform::Task<void> {
    ++offers;
    co_return;
  };
  UpdateService service = serviceFor(server);
  // The version is newer, but there is nothing to download for Linux, so the user is told that the
  // program is up to date.
  server.version = {.body = R"({"version":"1.10.0"})"};
  testing::runUntilComplete(checkForUpdatesManually(screen.context(), service, show));
  server.version = {.status = 503};
  testing::runUntilComplete(checkForUpdatesManually(screen.context(), service, show));
  // The two messages must come in this order, and each of the first two checks shows exactly one.
  EXPECT_EQ(
      screen.snackSurface.shown,
      (std::vector<std::string>{"Brimlode ist aktuell (1.9.3)", "Update-Server nicht erreichbar"}));
  server.version = {.body = versionAnswer(server.url("/dl/a.run"), std::string(64, 'a'))};
  testing::runUntilComplete(checkForUpdatesManually(screen.context(), service, show));
  // Only the third check had an update to offer; the first two ended in a message without opening
  // the dialog.
  EXPECT_EQ(offers, 1);
}

}  // namespace
}  // namespace brimlode::bridge
