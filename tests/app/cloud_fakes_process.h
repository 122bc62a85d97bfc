#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/running_program.h"
#include "tests/support/child_process.h"

namespace brimlode::testing {

// bin/cloud-fakes for a test of the running program, on the fixed loopback ports of this build's
// hosts (it waits for the machine's one lock of them), worked through its control API with curl.
class CloudFakesProcess {
 public:
  CloudFakesProcess();

  // {"cloud", "dropbox", "googleDrive", "oneDrive", "control"}.
  const nlohmann::json& ports() const { return ports_; }
  struct Answer {
    int status = 0;
    std::string body{};
    std::string location{};  // the "Location" header; empty without one
  };
  // A request to the fake of `ports()` key `fake`, trusting only the build tree's root.
  Answer request(const std::string& fake, const std::string& method, const std::string& path,
                 const nlohmann::json& body = nullptr);
  // A control request under "/__fake/"; gives the answer's body. Throws unless it is 2xx.
  std::string control(const std::string& method, const std::string& route,
                      const nlohmann::json& body = nullptr);

 private:
  std::unique_ptr<ChildProcess> process_;
  nlohmann::json ports_;
};

// The desktop of a program's home as a user has it: the program's entry installed as the
// handler of its links (tools/install-desktop.sh), and a browser entry (fake_browser.py) as the
// https handler, which follows the sign-in's redirects and hands the program's link to `gio
// open`. The addresses the browser visited are in browserLog().
class BrowserDesktop {
 public:
  explicit BrowserDesktop(RunningProgram& program);

  std::filesystem::path browserLog() const { return log_; }

 private:
  std::filesystem::path log_;
};

}  // namespace brimlode::testing
