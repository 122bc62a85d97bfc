#pragma once

#include <filesystem>

namespace brimlode::engine {

// The folder that holds the running executable, read from /proc/self/exe. The bundle's lib/ and
// data/ folders lie here.
std::filesystem::path executableDirectory();

}  // namespace brimlode::engine
