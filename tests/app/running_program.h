#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

namespace brimlode::testing {

// The built program in a home of its own on the test session's display, keyring and
// accessibility bus, with the tools that read and work it: vault-fixture, the AT-SPI reader (by
// the program's process id, since several programs may be on the bus) and secret-tool. The
// programs of all tests keep their secure-storage entries in the session's one keyring under the
// same application id, so one RunningProgram at a time exists in a test session: the others
// wait for it.
class RunningProgram {
 public:
  struct Outcome {
    int status = -1;
    std::vector<std::string> lines;

    bool hasLine(const std::string& line) const;
  };

  RunningProgram();
  ~RunningProgram();

  const std::filesystem::path& home() const { return home_.path(); }
  std::filesystem::path documents() const { return home() / "Dokumente"; }

  Outcome vaultFixture(const std::vector<std::string>& arguments);
  // A tool (argv[0] its path) run to its end in the program's home and on its display.
  Outcome runInHome(const std::vector<std::string>& argv) const;
  // The program's display instead of the session's (a private one with a window manager).
  void setDisplay(std::string display) { display_ = std::move(display); }
  // A variable of the program's environment beside the ones of its home.
  void addEnvironment(std::string name, std::string value) {
    extraEnvironment_.emplace_back(std::move(name), std::move(value));
  }
  // Starts the program with `arguments` after its name.
  void start(const std::vector<std::string>& arguments = {});
  // A later start of the program in the same home and session beside the running one.
  std::unique_ptr<ChildProcess> startAnother(const std::vector<std::string>& arguments) const;
  pid_t pid() const { return program_->pid(); }
  // Ends the program at once, as a crash or a kill would.
  void kill();
  bool running() const { return program_ && program_->running(); }

  // Types `password` into the shown unlock screen and waits until the vault has opened.
  void unlockWith(const std::string& password);

  // The AT-SPI reader's command (see tools/atspi-reader.py) on the running program.
  Outcome reader(const std::vector<std::string>& arguments);
  std::vector<std::string> shownTexts() { return reader({"texts"}).lines; }
  // Waits until one of the shown texts is `text` (or, with `present` false, none is).
  bool waitForText(const std::string& text, std::chrono::milliseconds limit, bool present = true);
  // xdotool on the program's display; its first line of output.
  std::optional<std::string> xdotool(const std::vector<std::string>& arguments);
  // The top-level windows the window manager of the program's display manages, by wmctrl.
  size_t managedWindows() const;
  // The program's window (an X window id), once it is shown.
  std::optional<std::string> window();
  // Makes the window that large, so that a long page lies on screen (what is scrolled out of
  // view is not shown to assistive technology).
  void resizeWindow(int width, int height);
  // The program's entry of its secure storage under `key`, read with secret-tool.
  std::optional<std::string> secret(const std::string& key);

 private:
  std::vector<std::pair<std::string, std::string>> environment() const;
  ChildProcess::Options programOptions(const std::vector<std::string>& arguments) const;

  int sessionLock_;
  TempDir home_;
  std::string display_;
  std::vector<std::pair<std::string, std::string>> extraEnvironment_;
  std::unique_ptr<ChildProcess> program_;
};

}  // namespace brimlode::testing
