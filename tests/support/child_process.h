#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brimlode::testing {

// A program started by a test, with its standard input, output and error on pipes. Destroying it
// ends the program (SIGTERM, then SIGKILL) and reaps it.
class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> argv;                                 // argv[0] is the program path
    std::vector<std::pair<std::string, std::string>> environment;  // set on top of ours
    std::filesystem::path workingDirectory;                        // empty: ours
    int inheritedFd = -1;                                          // kept open in the child
  };

  explicit ChildProcess(const Options& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  void writeLine(const std::string& line);

  // The next line of standard output (the last one also without its newline), or nothing when
  // none arrives in time or the output ends.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);

  // The exit status once the program ends within `timeout` (128 + n for a signal n).
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);

  // Everything written to standard error so far (call after the program ended).
  std::string errorOutput();

  bool running();

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int stderr_ = -1;
  std::string stdoutBuffer_;
  std::optional<int> status_;
};

}  // namespace brimlode::testing
