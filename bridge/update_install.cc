/*
 * Starts a downloaded installer in a session of its own and then ends the application. install()
 * checks the location first, the content second, and starts the process after both; an exception
 * up to that point leaves the application running. The location check relies on madeFolders_,
 * which download() fills, so an installer from an earlier run of the program is refused.
 */
#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "bridge/update_files.h"
#include "bridge/update_service.h"

namespace brimlode::bridge {
namespace {

constexpr std::chrono::milliseconds kExitDelay{500};

// Resolves symbolic links in the part of the path that exists. An error gives an empty path, which
// liesInMadeFolder treats as a refusal.
std::filesystem::path normalised(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::path() : absolute;
}

// The folder must be one this service made, directly inside the temporary directory, and the
// file must lie directly in it.
bool liesInMadeFolder(const DownloadedInstaller& installer,
                      const std::set<std::string>& madeFolders, const std::string& temporary) {
  if (!madeFolders.contains(installer.folder)) return false;
  std::filesystem::path file(installer.path);
  std::filesystem::path folder = normalised(installer.folder);
  std::filesystem::path root = normalised(temporary);
  // With /tmp as temporary directory, /tmp/brimlode-update-Ab12Cd/setup.run passes: its parent is
  // the recorded folder, whose parent is /tmp. A file one level deeper fails the parent
  // comparison.
  return !folder.empty() && !root.empty() && file.parent_path() == installer.folder &&
         folder.parent_path() == root;
}

// Runs in the child between fork and exec; the new session separates the installer from the
// application's terminal.
void detach(gpointer /*data*/) { setsid(); }

}  // namespace

void startDetachedProcess(const std::string& path) {
  gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, &detach, nullptr, nullptr, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw UpdateError("Installer could not be started: " + message);
  }
}

platform::Task<void> UpdateService::install(DownloadedInstaller installer) {
  if (!liesInMadeFolder(installer, madeFolders_, deps_.temporaryDirectory())) {
    throw UpdateError("Installer outside temp dir refused");
  }
  checkDownloadedInstaller(installer);
  deps_.startProcess(installer.path);
  co_await timers_.delay(kExitDelay);
  // The callback is optional, and it must complete before exitApplication, as nothing can be
  // awaited afterwards.
  if (deps_.finishBeforeExit) co_await deps_.finishBeforeExit();
  deps_.exitApplication(0);
}

}  // namespace brimlode::bridge
