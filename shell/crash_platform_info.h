#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace brimlode::shell {

// Where the distribution describes itself.
struct OsReleaseFiles {
  std::filesystem::path osRelease{"/etc/os-release"};
  std::filesystem::path lsbRelease{"/etc/lsb-release"};
};

// The distribution's name: PRETTY_NAME of the os-release file, else DISTRIB_DESCRIPTION of the
// LSB file; none without either. Values are unquoted, never evaluated. Throws
// platform::FileSystemError when a file that is there cannot be read.
std::optional<std::string> distributionName(const OsReleaseFiles& files = {});

// "Linux " + the distribution's name (PRETTY_NAME of the os-release file, else DISTRIB_DESCRIPTION
// of the LSB file), or just "Linux" without either. Values are unquoted, never evaluated. "linux"
// when a file that is there cannot be read.
std::string operatingSystemVersion(const OsReleaseFiles& files = {});

// The locale of the process environment as a tag with "_" between language and region
// ("de_DE"), "und" when none is set or it is the plain C locale.
std::string platformLocaleTag();

}  // namespace brimlode::shell
