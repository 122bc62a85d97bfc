#pragma once

#include <string>

namespace brimlode::platform {

// What the build says about the program.
struct PackageInfo {
  std::string version;
  std::string buildNumber;
};

PackageInfo packageInfo();

}  // namespace brimlode::platform
