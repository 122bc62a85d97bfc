/*
 * Starts the test bundle's program as a child process and talks to it in lines: commands go to its
 * input, "key value" lines come from its output. waitUntilReady has to run first, because it fills
 * the report that values, value and window read. Later lines go through waitFor, which queues
 * those with other keys.
 */
#include "tests/launcher/launcher_program.h"

#include <glib.h>

#include <chrono>

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

}  // namespace

fs::path testBundle() { return LAUNCHER_TEST_BUNDLE; }

void copyBundleWithoutApplication(const fs::path& folder) {
  fs::create_directories(folder / "lib");
  fs::copy_file(testBundle() / "pellix_installer", folder / "pellix_installer");
  fs::copy_file(testBundle() / "lib" / "libui_engine.so", folder / "lib" / "libui_engine.so");
}

LauncherProgram::LauncherProgram(
    const PrivateXServer& server, const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::string>>& environment) {
  ChildProcess::Options options;
  options.argv = {(testBundle() / "pellix_installer").string()};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.environment = {
      {"DISPLAY", server.displayName()}, {"GDK_BACKEND", "x11"}, {"NO_AT_BRIDGE", "1"}};
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  process_ = std::make_unique<ChildProcess>(options);
}

bool LauncherProgram::waitUntilReady() {
  while (auto line = process_->readLine(20s)) {
    auto space = line->find(' ');
    std::string key = line->substr(0, space);
    if (key == "ready") return true;
    // "titlebar plain" is stored as "titlebar" and "plain"; a line without a space gets an empty
    // value.
    report_.emplace(key, space == std::string::npos ? "" : line->substr(space + 1));
  }
  return false;
}

std::string LauncherProgram::ping() {
  auto answer = request("ping", "pong");
  return answer ? "pong " + *answer : "";
}

std::optional<std::string> LauncherProgram::waitFor(const std::string& key) {
  // Kept lines are searched oldest first, so lines sharing a key come out in order of arrival.
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->first == key) {
      std::string value = it->second;
      pending_.erase(it);
      return value;
    }
  }
  // The 20 s apply to each line, so unrelated output can prolong the whole wait.
  while (auto line = process_->readLine(20s)) {
    auto space = line->find(' ');
    std::string lineKey = line->substr(0, space);
    std::string value = space == std::string::npos ? "" : line->substr(space + 1);
    if (lineKey == key) return value;
    pending_.emplace_back(lineKey, value);
  }
  return std::nullopt;
}

bool LauncherProgram::hasPending(const std::string& key) const {
  for (const auto& [pendingKey, value] : pending_) {
    if (pendingKey == key) return true;
  }
  return false;
}

std::optional<std::string> LauncherProgram::request(const std::string& command,
                                                    const std::string& replyKey) {
  // A line with `replyKey` kept from earlier is returned before any answer to this command.
  process_->writeLine(command);
  return waitFor(replyKey);
}

std::vector<std::string> LauncherProgram::values(const std::string& key) const {
  std::vector<std::string> found;
  // Equal keys keep their insertion order in a multimap, which preserves the order of repeated
  // "arg" lines.
  auto [begin, end] = report_.equal_range(key);
  for (auto it = begin; it != end; ++it) {
    // Reverses the g_strescape applied to arguments: "Gr\303\266\303\237e=5" becomes "Größe=5"
    // again.
    gchar* text = g_strcompress(it->second.c_str());
    found.emplace_back(text);
    g_free(text);
  }
  return found;
}

std::string LauncherProgram::value(const std::string& key) const {
  auto found = values(key);
  return found.empty() ? "" : found.front();
}

// Without a reported "xid" the value is empty and std::stoul throws.
Window LauncherProgram::window() const { return std::stoul(value("xid")); }

}  // namespace brimlode::testing
