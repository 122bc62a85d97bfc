/*
 * Runs the built program and its helper tools as child processes and turns their output into
 * answers for the tests. Each tool call goes through runToEnd, which gathers lines and exit
 * status; the program itself stays in program_ until it is replaced, killed or destroyed. The
 * home, the display and the extra variables are read anew for every start, so set them beforehand.
 * The calls that use the process id need a started program.
 */
#include "tests/app/running_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/app/session_program_lock.h"
#include "tests/support/poll_until.h"

namespace brimlode::testing {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Output is read to its end before waiting for the exit, so a tool with much to print is not held
// up by a full pipe. The 60 seconds apply to each line, not to the whole run; a tool that does not
// exit in time gets status -1.
RunningProgram::Outcome runToEnd(const ChildProcess::Options& options) {
  ChildProcess tool(options);
  RunningProgram::Outcome outcome;
  while (std::optional<std::string> line = tool.readLine(60s)) outcome.lines.push_back(*line);
  outcome.status = tool.waitForExit(10s).value_or(-1);
  return outcome;
}

}  // namespace

bool RunningProgram::Outcome::hasLine(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lock comes first and may block here until another test's program is gone.
RunningProgram::RunningProgram() : sessionLock_(lockTheSessionsProgram()) {
  for (const char* folder : {".local/share", ".config", ".cache", "Dokumente"}) {
    fs::create_directories(home() / folder);
  }
  std::ofstream(home() / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
}

RunningProgram::~RunningProgram() {
  // Members are destroyed only after this body, so the program is ended by hand before the lock is
  // let go. Otherwise the next test could start while this program still holds the application id.
  program_.reset();
  ::close(sessionLock_);
}

std::vector<std::pair<std::string, std::string>> RunningProgram::environment() const {
  return {{"HOME", home()},
          {"XDG_DATA_HOME", home() / ".local/share"},
          {"XDG_CONFIG_HOME", home() / ".config"},
          {"XDG_CACHE_HOME", home() / ".cache"}};
}

RunningProgram::Outcome RunningProgram::vaultFixture(const std::vector<std::string>& arguments) {
  ChildProcess::Options options;
  options.argv = {BRIMLODE_VAULT_FIXTURE};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  // The same home as the program's, so the fixture makes and checks the very vault the program
  // opens.
  options.environment = environment();
  return runToEnd(options);
}

ChildProcess::Options RunningProgram::programOptions(
    const std::vector<std::string>& arguments) const {
  ChildProcess::Options options;
  options.argv = {fs::path(BRIMLODE_BUNDLE_DIR) / "pellix_installer"};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.environment = environment();
  // With no display set, the entry is left out and the session's display applies.
  if (!display_.empty()) options.environment.emplace_back("DISPLAY", display_);
  options.environment.insert(options.environment.end(), extraEnvironment_.begin(),
                             extraEnvironment_.end());
  return options;
}

RunningProgram::Outcome RunningProgram::runInHome(const std::vector<std::string>& argv) const {
  // Only the environment is wanted from these options; the program's own path is replaced by the
  // tool's.
  ChildProcess::Options options = programOptions({});
  options.argv = argv;
  return runToEnd(options);
}

void RunningProgram::start(const std::vector<std::string>& arguments) {
  program_ = std::make_unique<ChildProcess>(programOptions(arguments));
}

std::unique_ptr<ChildProcess> RunningProgram::startAnother(
    const std::vector<std::string>& arguments) const {
  return std::make_unique<ChildProcess>(programOptions(arguments));
}

void RunningProgram::kill() {
  if (!program_) return;
  ::kill(program_->pid(), SIGKILL);
  // Waits for the killed process to be gone before letting go of it, so that a following start
  // does not meet it still running.
  program_->waitForExit(10s);
  program_.reset();
}

RunningProgram::Outcome RunningProgram::reader(const std::vector<std::string>& arguments) {
  ChildProcess::Options options;
  options.argv = {"/usr/bin/python3", fs::path(BRIMLODE_SOURCE_DIR) / "tools/atspi-reader.py"};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  // The process id goes last, after the command and its arguments, and picks this program among
  // those on the accessibility bus.
  options.argv.insert(options.argv.end(), {"--pid", std::to_string(program_->pid())});
  return runToEnd(options);
}

bool RunningProgram::waitForText(const std::string& text, std::chrono::milliseconds limit,
                                 bool present) {
  return pollUntil(
      [&] {
        // Each poll runs the reader afresh. A text has to match as a whole: "2 Minuten" is not
        // found in "Nach 2 Minuten Inaktivität".
        const std::vector<std::string> texts = shownTexts();
        return (std::find(texts.begin(), texts.end(), text) != texts.end()) == present;
      },
      limit);
}

std::optional<std::string> RunningProgram::xdotool(const std::vector<std::string>& arguments) {
  ChildProcess::Options options;
  options.argv = {"/usr/bin/xdotool"};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  if (!display_.empty()) options.environment = {{"DISPLAY", display_}};
  Outcome outcome = runToEnd(options);
  // Commands that print nothing, such as "windowminimize", give nullopt too, so it does not by
  // itself mean failure.
  if (outcome.lines.empty()) return std::nullopt;
  return outcome.lines.front();
}

size_t RunningProgram::managedWindows() const {
  ChildProcess::Options options;
  options.argv = {"/usr/bin/wmctrl", "-l"};
  if (!display_.empty()) options.environment = {{"DISPLAY", display_}};
  return runToEnd(options).lines.size();
}

std::optional<std::string> RunningProgram::window() {
  // With "--sync" xdotool itself waits for a visible window, so callers need no polling.
  return xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(pid())});
}

void RunningProgram::unlockWith(const std::string& password) {
  ASSERT_TRUE(waitForText("Entsperren", std::chrono::seconds(30)));
  ASSERT_EQ(reader({"type", "Master-Passwort", password}).status, 0);
  // Activating the password field submits it. The unlock text going away is then taken as the sign
  // that the vault is open.
  ASSERT_EQ(reader({"activate", "Master-Passwort"}).status, 0);
  ASSERT_TRUE(waitForText("Entsperren", std::chrono::seconds(20), false));
}

void RunningProgram::resizeWindow(int width, int height) {
  std::optional<std::string> id = window();
  if (!id) return;
  // Asks for the real geometry instead of trusting the request: for 1200 by 2200 the output must
  // hold the lines "WIDTH=1200" and "HEIGHT=2200".
  const auto sizeHolds = [&] {
    ChildProcess::Options options;
    options.argv = {"/usr/bin/xdotool", "getwindowgeometry", "--shell", *id};
    if (!display_.empty()) options.environment = {{"DISPLAY", display_}};
    const std::vector<std::string> lines = runToEnd(options).lines;
    const auto has = [&](const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    return has("WIDTH=" + std::to_string(width)) && has("HEIGHT=" + std::to_string(height));
  };
  // The program's start-up may still give the window its first size after ours: ask again until
  // the size holds for a moment.
  pollUntil(
      [&] {
        xdotool({"windowsize", "--sync", *id, std::to_string(width), std::to_string(height)});
        // Leaves time for a late resize by the program to arrive, so that the check sees it and
        // the loop asks again.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return sizeHolds();
      },
      std::chrono::seconds(20));
}

std::optional<std::string> RunningProgram::secret(const std::string& key) {
  ChildProcess::Options options;
  options.argv = {"/usr/bin/secret-tool", "lookup", "xdg:schema", BRIMLODE_APP_ID, "key", key};
  Outcome outcome = runToEnd(options);
  // A failed lookup and an empty answer both count as no entry.
  if (outcome.status != 0 || outcome.lines.empty()) return std::nullopt;
  return outcome.lines.front();
}

}  // namespace brimlode::testing
