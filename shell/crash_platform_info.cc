#include "shell/crash_platform_info.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/file_io.h"

namespace brimlode::shell {

namespace {

// Release files are a few hundred bytes.
constexpr size_t kMaxReleaseFileBytes = 64 * 1024;

// A shell-style value without its quotes. Nothing is expanded: "$X" stays as it is written.
std::string unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return std::string(value.substr(1, value.size() - 2));
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  value = value.substr(1, value.size() - 2);
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() &&
        std::string_view("\\\"$`").find(value[i + 1]) != std::string_view::npos) {
      ++i;
    }
    text += value[i];
  }
  return text;
}

// The value of `key` in a file of KEY=VALUE lines; none when the file or the key is missing.
// Throws platform::FileSystemError when the file is there but cannot be read.
std::optional<std::string> releaseValue(const std::filesystem::path& file, std::string_view key) {
  std::optional<std::string> content = platform::readFileIfExists(file, kMaxReleaseFileBytes);
  if (!content) return std::nullopt;
  std::optional<std::string> found;
  std::string_view rest(*content);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
      found = unquoted(line.substr(key.size() + 1));
    }
  }
  if (found && found->empty()) return std::nullopt;
  return found;
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<std::string> distributionName(const OsReleaseFiles& files) {
  std::optional<std::string> name = releaseValue(files.osRelease, "PRETTY_NAME");
  if (!name) name = releaseValue(files.lsbRelease, "DISTRIB_DESCRIPTION");
  return name;
}

std::string operatingSystemVersion(const OsReleaseFiles& files) {
  try {
    std::optional<std::string> name = distributionName(files);
    return name ? "Linux " + *name : "Linux";
  } catch (...) {
    return "linux";
  }
}

std::string platformLocaleTag() {
  std::string_view locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = environment(variable);
    if (!locale.empty()) break;
  }
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return "und";
  std::string tag(locale);
  for (char& c : tag) {
    if (c == '-') c = '_';
  }
  return tag;
}

}  // namespace brimlode::shell
