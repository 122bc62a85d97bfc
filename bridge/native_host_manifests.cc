/*
 * Locates the helper program, builds one JSON manifest that names it and its allowed extensions,
 * and stores that text below HOME for several browsers. installNativeMessagingHosts drives the
 * steps in order: without an acceptable program it stops before reading the id list or touching a
 * browser folder. The steps share no mutable state; each hands its result to the next as an
 * argument. A bad id line or an unwritable folder costs just that line or folder and leaves a
 * warning in the log.
 */
#include "bridge/native_host_manifests.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bridge/reverse_domain_id.h"
#include "platform/file_io.h"
#include "platform/logger.h"

namespace brimlode::bridge {
namespace {

namespace fs = std::filesystem;

constexpr char kHostProgramName[] = "brimlode_native_host";
constexpr char kExtensionIdsFile[] = ".bridge_ext_ids";
constexpr char kManifestDescription[] = "Brimlode Password Manager - Native Messaging Host";
constexpr const char* kBrowserManifestFolders[] = {
    ".config/google-chrome/NativeMessagingHosts",
    ".config/chromium/NativeMessagingHosts",
    ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts",
    ".config/microsoft-edge/NativeMessagingHosts",
};

const platform::Logger& logger() {
  static const platform::Logger instance("BrowserBridge");
  return instance;
}

// stat follows symbolic links, so a link is judged by the file it leads to. Mode 0755 passes for a
// file of this user or root, while 0775 fails on its group write bit.
bool isTrustedHostProgram(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return false;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  return (info.st_mode & S_IXUSR) != 0;
}

bool isExtensionId(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (c < 'a' || c > 'p') return false;
  }
  return true;
}

// A line of nothing but white space gives an empty string. For "  abc \r" the first kept index is
// 2 and the last is 4, so substr(2, 3) returns "abc"; this also removes the "\r" that getline
// leaves from CRLF files.
std::string trimmed(const std::string& line) {
  constexpr char kWhiteSpace[] = " \t\r\n\f\v";
  const size_t begin = line.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return {};
  return line.substr(begin, line.find_last_not_of(kWhiteSpace) - begin + 1);
}

}  // namespace

std::optional<fs::path> findNativeHostBinary(const fs::path& executableDirectory) {
  const fs::path directory = fs::absolute(executableDirectory);
  for (const fs::path& candidate :
       {directory / kHostProgramName,
        directory / ".." / "browser_extension" / "native_host" / kHostProgramName}) {
    // The ".." is folded as text, without looking at the disk: /opt/app/bin/../browser_extension
    // becomes /opt/app/browser_extension. The check then runs on the same path that is returned.
    const fs::path normalised = candidate.lexically_normal();
    if (isTrustedHostProgram(normalised)) return normalised;
  }
  return std::nullopt;
}

std::vector<std::string> readAllowedExtensionIds(const fs::path& vaultDirectory) {
  // The store id goes in before the file is read, so each early return below still yields it.
  // Duplicates are not removed.
  std::vector<std::string> ids{kStoreExtensionId};
  std::optional<std::string> text;
  try {
    text = platform::readFileIfExists(vaultDirectory / kExtensionIdsFile);
  } catch (const std::exception&) {
    return ids;  // an unreadable list adds nothing
  }
  if (!text) return ids;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string id = trimmed(line);
    // The test follows the trimming, so an indented "#" line counts as a comment too.
    if (id.empty() || id.starts_with('#')) continue;
    if (!isExtensionId(id)) {
      logger().warning(std::string("Skipping a line of ") + kExtensionIdsFile +
                       " that is no extension id");
      continue;
    }
    ids.push_back(id);
  }
  return ids;
}

std::string buildNativeHostManifest(const fs::path& hostPath,
                                    const std::vector<std::string>& extensionIds) {
  // The ordered variant keeps the keys in insertion order; plain nlohmann::json would sort them by
  // name.
  nlohmann::ordered_json origins = nlohmann::ordered_json::array();
  for (const std::string& id : extensionIds) origins.push_back("chrome-extension://" + id + "/");
  if (origins.empty()) origins.push_back("chrome-extension://*/*");
  nlohmann::ordered_json manifest;
  // Chromium browsers look a host up by this name and expect the file to be called the same plus
  // ".json", so writeNativeHostManifests takes its file name from the same function.
  manifest["name"] = reverseDomainId();
  manifest["description"] = kManifestDescription;
  manifest["path"] = hostPath.generic_string();
  manifest["type"] = "stdio";
  manifest["allowed_origins"] = std::move(origins);
  return manifest.dump(2);
}

bool writeNativeHostManifests(const std::string& manifest) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return false;
  bool written = false;
  for (const char* folder : kBrowserManifestFolders) {
    const fs::path directory = fs::path(home) / folder;
    // The try sits inside the loop so that a failure in one folder leaves the remaining ones their
    // turn.
    try {
      platform::createDirectories(directory, 0755);
      platform::writeFileAtomically(directory / (reverseDomainId() + ".json"), manifest, 0644);
      written = true;
    } catch (const std::exception& error) {
      logger().warning("Cannot write the native-messaging manifest in " + directory.string() +
                       ": " + error.what());
    }
  }
  return written;
}

platform::Task<bool> installNativeMessagingHosts(const fs::path& executableDirectory,
                                                 const fs::path& vaultDirectory) {
  try {
    std::optional<fs::path> host = findNativeHostBinary(executableDirectory);
    if (!host) co_return false;
    // dump() throws on a string that is not valid UTF-8. As the manifest is built before the write
    // starts, such a path leaves existing manifests untouched.
    co_return writeNativeHostManifests(
        buildNativeHostManifest(*host, readAllowedExtensionIds(vaultDirectory)));
  } catch (const std::exception&) {
    co_return false;  // a path that is no UTF-8 cannot go into the manifest
  }
}

}  // namespace brimlode::bridge
