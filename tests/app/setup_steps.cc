/*
 * Steps that several tests of the running program share: they work the wizard through the
 * accessibility reader and read the clipboard with an outside tool. The steps return nothing, so a
 * failed ASSERT ends only the step itself; the calling test goes on unless it looks for the
 * failure.
 */
#include "tests/app/setup_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>

#include "tests/support/child_process.h"

namespace brimlode::testing {

using namespace std::chrono_literals;

void press(RunningProgram& program, const std::string& label) {
  ASSERT_TRUE(program.waitForText(label, 20s)) << label;
  ASSERT_EQ(program.reader({"press", label}).status, 0) << label;
}

void toRecoveryStep(RunningProgram& program) {
  program.start();
  ASSERT_TRUE(program.waitForText("Willkommen bei Brimlode", 30s));
  program.resizeWindow(600, 1080);
  press(program, "Neuen Tresor erstellen");
  ASSERT_EQ(program.reader({"type", "Master-Passwort", kSetupPassword}).status, 0);
  ASSERT_EQ(program.reader({"type", "Passwort bestätigen", kSetupPassword}).status, 0);
  press(program, "Weiter");
  ASSERT_TRUE(program.waitForText("Recovery-Code aktivieren (empfohlen)", 10s));
}

std::string clipboardText(const std::string& display) {
  ChildProcess::Options options;
  options.argv = {"/usr/bin/xclip", "-selection", "clipboard", "-o"};
  if (!display.empty()) options.environment = {{"DISPLAY", display}};
  ChildProcess tool(options);
  std::string text;
  while (std::optional<std::string> line = tool.readLine(5s)) text += *line;
  tool.waitForExit(5s);
  return text;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> split;
  // Extraction skips leading and repeated white space: " a  b" gives two words and a blank text
  // none, so the result does not show how the words were separated.
  for (std::string word; stream >> word;) split.push_back(word);
  return split;
}

}  // namespace brimlode::testing
