#pragma once

#include <string>

namespace brimlode::testing {

// Runs a Python script with Debian's own interpreter (which sees the python3-* packages), gives
// it `input` on stdin and returns its stdout. Throws std::runtime_error when the script cannot
// start or ends with an error.
std::string runDebianPython(const std::string& script, const std::string& input);

}  // namespace brimlode::testing
