/*
 * Runs the fake cloud servers as a child process, sends them requests with curl and prepares a
 * home whose links open in a fake browser. The constructor reads the ports from the child's first
 * output line, and request() looks them up by the fake's name. control() goes through request()
 * and turns an answer outside 2xx into an exception.
 */
#include "tests/app/cloud_fakes_process.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brimlode::testing {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const char kRoot[] = BRIMLODE_LOOPBACK_TRUST_DIR "/root.pem";

}  // namespace

CloudFakesProcess::CloudFakesProcess() {
  ChildProcess::Options options;
  options.argv = {BRIMLODE_CLOUD_FAKES};
  process_ = std::make_unique<ChildProcess>(options);
  // Another test run of the machine may hold the ports for a while.
  std::optional<std::string> line = process_->readLine(300s);
  if (!line) throw std::runtime_error("cloud-fakes printed no ports: " + process_->errorOutput());
  ports_ = nlohmann::json::parse(*line);
}

// curl runs without --fail, so an answer such as 404 comes back as an Answer; an exception means
// that the transfer itself gave no usable output.
CloudFakesProcess::Answer CloudFakesProcess::request(const std::string& fake,
                                                     const std::string& method,
                                                     const std::string& path,
                                                     const nlohmann::json& body) {
  ChildProcess::Options options;
  // --write-out appends the location and the status as two lines after the body. A body "{}" with
  // status 200 and no redirect gives the lines "{}", "" and "200", which are taken off from the
  // end below.
  options.argv = {"/usr/bin/curl", "--silent",    "--show-error",
                  "--cacert",      kRoot,         "--request",
                  method,          "--write-out", "\n%header{location}\n%{http_code}"};
  if (!body.is_null()) {
    // Begins with "{", so curl takes it as the body itself, not as a file name.
    options.argv.insert(options.argv.end(), {"--data-binary", body.dump()});
  }
  options.argv.push_back("https://localhost:" + std::to_string(ports_.at(fake).get<int>()) + path);
  ChildProcess curl(options);
  std::vector<std::string> lines;
  while (std::optional<std::string> line = curl.readLine(30s)) lines.push_back(*line);
  // A curl that has not ended within 10 s yields no exit code, which also compares unequal to 0.
  if (curl.waitForExit(10s) != 0 || lines.empty()) {
    throw std::runtime_error("curl " + path + " failed: " + curl.errorOutput());
  }
  if (lines.size() < 2) throw std::runtime_error("curl " + path + ": no status");
  Answer answer{.status = std::stoi(lines.back())};
  lines.pop_back();
  answer.location = lines.back();
  lines.pop_back();
  // Joining with "\n" restores a body of several lines; an empty body leaves one empty line and
  // stays empty.
  for (size_t i = 0; i < lines.size(); ++i) answer.body += (i > 0 ? "\n" : "") + lines[i];
  return answer;
}

std::string CloudFakesProcess::control(const std::string& method, const std::string& route,
                                       const nlohmann::json& body) {
  const Answer answer = request("control", method, "/__fake/" + route, body);
  if (answer.status / 100 != 2) {
    throw std::runtime_error("cloud-fakes control " + route + ": " + std::to_string(answer.status));
  }
  return answer.body;
}

// log_ is set first because the desktop entry's Exec line carries its path.
BrowserDesktop::BrowserDesktop(RunningProgram& program)
    : log_(program.home() / "browser-visits.txt") {
  const fs::path applications = program.home() / ".local/share/applications";
  fs::create_directories(applications);
  // The stream is a temporary that closes at the end of the statement, so the entry is written out
  // before the install script runs.
  std::ofstream(applications / "brimlode-test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Browser\nNoDisplay=true\n"
      << "Exec=/usr/bin/python3 " << BRIMLODE_SOURCE_DIR "/tests/app/fake_browser.py " << kRoot
      << " " << log_.string() << " %u\n"
      << "MimeType=x-scheme-handler/https;x-scheme-handler/http;\n";
  std::ofstream(program.home() / ".config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=brimlode-test-browser.desktop\n"
      << "x-scheme-handler/http=brimlode-test-browser.desktop\n";
  const std::string build = fs::path(BRIMLODE_BUNDLE_DIR).parent_path();
  const RunningProgram::Outcome installed = program.runInHome(
      {"/bin/bash", std::string(BRIMLODE_SOURCE_DIR) + "/tools/install-desktop.sh", build});
  if (installed.status != 0) throw std::runtime_error("install-desktop.sh failed");
}

}  // namespace brimlode::testing
