/*
 * Runs the built launcher against private X servers and checks what can be seen from outside: the
 * lines the test application reports, the state of its window and, for a failed start, exit status
 * and error output. Most tests start a LauncherProgram, wait for "ready", then send commands and
 * compare the answers. The last one starts the program directly from a temporary bundle, since
 * without its application library no "ready" line can come.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/launcher/launcher_program.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The second list holds what is easily lost on the way: a space inside an argument, an empty one,
// one that looks like an option, non-ASCII letters and a URI. The empty list expects no "arg" line
// at all, so a program name passed along by mistake would show up.
TEST(LauncherTest, HandsTheArgumentsWithoutTheProgramNameInOrder) {
  PrivateXServer server;
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"eins", "zwei drei", "", "--vier", "Größe=5", "brimlode://oauth?code=x"},
  };
  for (const auto& arguments : cases) {
    LauncherProgram program(server, arguments);
    ASSERT_TRUE(program.waitUntilReady());
    EXPECT_EQ(program.values("arg"), arguments);
    EXPECT_EQ(program.value("app-id"), BRIMLODE_APP_ID);
    // Only the expected side is made canonical, so the program itself has to report its folder
    // with symbolic links resolved.
    EXPECT_EQ(fs::path(program.value("exe-dir")), fs::canonical(testBundle()));
  }
}

TEST(LauncherTest, ShowsTheWindowOnlyAfterTheFirstFrame) {
  // No window manager: a map request takes effect at once, so a window shown too early is seen.
  PrivateXServer server;
  // Watching starts before the program does, so a window mapped during start-up is recorded too.
  server.watchTopLevelMapping();
  LauncherProgram program(server, {});
  ASSERT_TRUE(program.waitUntilReady());
  // The application runs, but has not installed its root widget yet.
  EXPECT_EQ(program.ping(), "pong hidden");
  EXPECT_FALSE(server.sawTopLevelMapped());

  program.process().writeLine("run");
  // Mapping follows the command at some later time, hence the polling instead of a single check.
  EXPECT_TRUE(pollUntil([&] { return server.isViewable(program.window()); }, 20s));
}

TEST(LauncherTest, PlainTitleAndDefaultSizeUnderAnotherWindowManager) {
  PrivateXServer server;
  server.startWindowManager();
  LauncherProgram program(server, {});
  ASSERT_TRUE(program.waitUntilReady());
  // "plain" is reported when GTK has no custom title bar widget set on the window.
  EXPECT_EQ(program.value("titlebar"), "plain");
  program.process().writeLine("run");
  ASSERT_TRUE(pollUntil([&] { return server.isViewable(program.window()); }, 20s));
  EXPECT_EQ(server.windowName(program.window()), "Pellix Installer");
  EXPECT_EQ(server.windowSize(program.window()), std::make_pair(700, 520));
}

TEST(LauncherTest, HeaderBarUnderGnomeShell) {
  PrivateXServer server;
  // Only the window manager's name differs from the plain case here, and it has to be set before
  // the program starts and chooses its title bar.
  server.pretendWindowManager("GNOME Shell");
  LauncherProgram program(server, {});
  ASSERT_TRUE(program.waitUntilReady());
  EXPECT_EQ(program.value("titlebar"), "header-bar");
  EXPECT_EQ(program.value("header-title"), "Pellix Installer");
  EXPECT_EQ(program.value("header-close"), "yes");
}

// The engine (lib/libui_engine.so) and the application library (lib/libapp.so, with the platform
// linked in) hand errors nobody waits for to the one handler the application installed.
TEST(LauncherTest, ErrorsNobodyWaitsForReachTheApplicationsOneHandler) {
  PrivateXServer server;
  LauncherProgram program(server, {});
  ASSERT_TRUE(program.waitUntilReady());
  program.process().writeLine("fail-unawaited");
  std::vector<std::string> reported;
  // Both failures arrive under the same key, so they are collected in order of arrival and
  // compared as a list.
  for (int i = 0; i < 2; ++i) {
    std::optional<std::string> error = program.waitFor("unhandled");
    ASSERT_TRUE(error);
    reported.push_back(*error);
  }
  // The task fails before the command returns, the posted engine callback afterwards.
  EXPECT_EQ(reported, (std::vector<std::string>{"Aufgabe kaputt", "Fenster kaputt"}));
}

// The first program is still running when the second starts. A second start that merely passed its
// arguments on to the first would not report "ready" with a pid and window of its own.
TEST(LauncherTest, TwoStartsRunAsTwoProcesses) {
  PrivateXServer server;
  LauncherProgram first(server, {"erster"});
  ASSERT_TRUE(first.waitUntilReady());
  LauncherProgram second(server, {"zweiter"});
  ASSERT_TRUE(second.waitUntilReady());

  // The application reports its own getpid(), so equality shows that it runs inside the very
  // process the test started.
  EXPECT_EQ(first.value("pid"), std::to_string(first.process().pid()));
  EXPECT_EQ(second.value("pid"), std::to_string(second.process().pid()));
  EXPECT_EQ(second.values("arg"), std::vector<std::string>{"zweiter"});
  EXPECT_TRUE(first.process().running());
  EXPECT_FALSE(first.ping().empty());
  EXPECT_NE(first.window(), second.window());
}

struct UnusableLibraryCase {
  const char* name;
  // Prepares the bundle (and another folder the program must not look in).
  std::function<void(const fs::path& bundle, const fs::path& elsewhere)> prepare;
};

// Missing parent folders are created first, as an ofstream would otherwise fail to open without
// any exception.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Each case leaves lib/libapp.so of a fresh bundle absent or unusable, and all of them must end
// alike: status 1, a message on the error output and no window.
TEST(LauncherTest, WithoutAUsableApplicationLibraryExitsWithStatusOneAndNoWindow) {
  const std::vector<UnusableLibraryCase> cases = {
      {"missing", [](const fs::path&, const fs::path&) {}},
      {"not a library",
       [](const fs::path& bundle, const fs::path&) {
         writeFile(bundle / "lib" / "libapp.so", "kein ELF\n");
       }},
      {"no appMain",
       [](const fs::path& bundle, const fs::path&) {
         fs::copy_file(LIBRARY_WITHOUT_ENTRY, bundle / "lib" / "libapp.so");
       }},
      {"only in the working directory and library path",
       [](const fs::path&, const fs::path& elsewhere) {
         // Two copies cover separate lookups: the one in the folder itself is found by bare name
         // from the working directory, the one in lib through LD_LIBRARY_PATH or as the relative
         // path lib/libapp.so.
         fs::create_directories(elsewhere / "lib");
         fs::copy_file(testBundle() / "lib" / "libapp.so", elsewhere / "libapp.so");
         fs::copy_file(testBundle() / "lib" / "libapp.so", elsewhere / "lib" / "libapp.so");
       }},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    TempDir bundle, elsewhere;
    copyBundleWithoutApplication(bundle.path());
    testCase.prepare(bundle.path(), elsewhere.path());

    PrivateXServer server;
    server.watchTopLevelMapping();
    ChildProcess::Options options;
    // The argument names a library that exists only in the last case. There the argument, working
    // directory and library path all lead to a usable copy, and the start must still fail.
    options.argv = {(bundle.path() / "pellix_installer").string(),
                    (elsewhere.path() / "lib" / "libapp.so").string()};
    options.environment = {{"DISPLAY", server.displayName()},
                           {"GDK_BACKEND", "x11"},
                           {"NO_AT_BRIDGE", "1"},
                           {"LD_LIBRARY_PATH", (elsewhere.path() / "lib").string()}};
    options.workingDirectory = elsewhere.path();
    ChildProcess program(options);

    // Waiting for the exit comes first, so that the message and the mapping record are checked
    // after the program has had its whole run.
    EXPECT_EQ(program.waitForExit(20s), 1);
    EXPECT_NE(program.errorOutput().find("Cannot start the application"), std::string::npos);
    EXPECT_FALSE(server.sawTopLevelMapped());
  }
}

}  // namespace
}  // namespace brimlode::testing
