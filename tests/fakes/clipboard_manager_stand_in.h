#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/child_process.h"

namespace brimlode::testing {

// fake_clipboard_manager.py on a display: what programs hand over to it before they exit is
// kept in a file.
class ClipboardManagerStandIn {
 public:
  ClipboardManagerStandIn(const std::string& display, std::filesystem::path savedFile)
      : savedFile_(std::move(savedFile)), process_(options(display, savedFile_)) {
    EXPECT_EQ(process_.readLine(std::chrono::seconds(20)), "ready") << process_.errorOutput();
  }

  // Everything handed over so far, each hand-over followed by a line "--saved--".
  std::string saved() const {
    std::ifstream in(savedFile_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  static ChildProcess::Options options(const std::string& display,
                                       const std::filesystem::path& savedFile) {
    ChildProcess::Options options;
    options.argv = {"/usr/bin/python3",
                    std::string(BRIMLODE_SOURCE_DIR) + "/tests/fakes/fake_clipboard_manager.py",
                    savedFile.string()};
    options.environment = {{"DISPLAY", display}};
    return options;
  }

  std::filesystem::path savedFile_;
  ChildProcess process_;
};

}  // namespace brimlode::testing
