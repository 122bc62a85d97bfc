#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace brimlode::core::testing {

// Runs a script of tests/core with Debian's own Python (which sees the python3-* packages), the
// JSON input on its stdin, and gives the JSON it writes on stdout. std::runtime_error when the
// script cannot start or fails.
nlohmann::json runDebianPython(const std::string& scriptName, const nlohmann::json& input);

}  // namespace brimlode::core::testing
