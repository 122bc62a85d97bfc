#pragma once

#include <X11/Xlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x_server.h"

namespace brimlode::testing {

// The built test bundle: the real pellix_installer and engine with the test application library.
std::filesystem::path testBundle();

// Copies the program and the engine of the test bundle into `folder` (lib/libapp.so left out).
void copyBundleWithoutApplication(const std::filesystem::path& folder);

// pellix_installer (from `bundle`) running on `server`, with what the test application library
// reported up to its "ready" line.
class LauncherProgram {
 public:
  LauncherProgram(const PrivateXServer& server, const std::vector<std::string>& arguments,
                  const std::vector<std::pair<std::string, std::string>>& environment = {});

  ChildProcess& process() { return *process_; }

  // Reads the report up to "ready"; false when it does not come in time.
  bool waitUntilReady();
  // Round trip through the program's main loop; the program's answer, "pong shown" or "pong
  // hidden" (nothing when none came).
  std::string ping();

  // The value of the next line with `key` (after "ready"); lines with other keys are kept for
  // later calls. Nothing when none comes in time.
  std::optional<std::string> waitFor(const std::string& key);
  // Whether a line with `key` has arrived but not been taken by waitFor.
  bool hasPending(const std::string& key) const;
  // Sends `command` and waits for the line with `replyKey`.
  std::optional<std::string> request(const std::string& command, const std::string& replyKey);

  std::vector<std::string> values(const std::string& key) const;
  std::string value(const std::string& key) const;
  Window window() const;

 private:
  std::unique_ptr<ChildProcess> process_;
  std::multimap<std::string, std::string> report_;
  std::vector<std::pair<std::string, std::string>> pending_;
};

}  // namespace brimlode::testing
