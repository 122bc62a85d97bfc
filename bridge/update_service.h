#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/brimlode_exception.h"
#include "platform/http/http_client.h"

namespace brimlode::bridge {

// What the server says of the newest version.
struct UpdateInfo {
  bool available = false;
  std::string currentVersion{};
  std::string latestVersion{};
  std::string downloadUrl{};
  std::optional<std::string> sha256{};
  std::string releaseNotes{};
};

// A downloaded installer: the file in the private folder its download made, and the digest it
// was checked against.
struct DownloadedInstaller {
  std::string folder;
  std::string path;
  std::string sha256;
};

// A refused or failed download or installation; the message is English (for the log).
class UpdateError : public platform::BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "UpdateError"; }
};

inline constexpr std::string_view kMissingDigestText =
    "Update-Server lieferte keine SHA-256-Prüfsumme — Installation aus Sicherheitsgründen "
    "abgebrochen.";

struct UpdateServiceDeps {
  // "https://" + the cloud API host + "/api".
  std::string apiBase;
  std::function<std::unique_ptr<platform::HttpClient>()> createClient;
  std::function<std::string()> currentAppVersion;
  std::function<std::string()> temporaryDirectory;
  // Starts the file at the absolute path as a process of its own; throws UpdateError.
  std::function<void(const std::string& path)> startProcess;
  // Awaits the queued vault saves and locks everything before the program ends.
  std::function<platform::Task<void>()> finishBeforeExit;
  std::function<void(int code)> exitApplication;
};

// Asks the maker's API for the newest version, downloads the Linux installer into a private
// folder while computing its SHA-256, and starts it only when the digest equals the announced one.
class UpdateService {
 public:
  UpdateService(UpdateServiceDeps deps, platform::Timers& timers)
      : deps_(std::move(deps)), timers_(timers) {}

  // Nothing on any failure.
  platform::Task<std::optional<UpdateInfo>> checkForUpdate();
  // Throws UpdateError; `onProgress` gets fractions from 0 to 1.
  platform::Task<DownloadedInstaller> download(UpdateInfo info,
                                               std::function<void(double)> onProgress);
  // Checks the file again, starts it and ends the program; throws UpdateError.
  platform::Task<void> install(DownloadedInstaller installer);

 private:
  UpdateServiceDeps deps_;
  platform::Timers& timers_;
  // The private folders the downloads of this service made: install starts nothing elsewhere.
  std::set<std::string> madeFolders_;
};

// -1, 0 or 1; "-" and "+" end the version, a part that is not a number counts as 0.
int compareVersions(std::string_view a, std::string_view b);

std::string sanitizeInstallerFileName(std::string_view name);

// Starts the file with no arguments and no shell, in a session of its own so that it outlives
// the program; throws UpdateError.
void startDetachedProcess(const std::string& path);

}  // namespace brimlode::bridge
