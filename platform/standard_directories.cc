/*
 * Finds the user's folders through GLib. Only applicationSupportDirectory() creates its folder;
 * the other two return a path that may not exist yet.
 */
#include "platform/standard_directories.h"

#include <glib.h>

#include "platform/application_id.h"
#include "platform/file_io.h"

namespace brimlode::platform {

std::filesystem::path documentsDirectory() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents != nullptr) return documents;
  // GLib returns null when no documents folder is configured; a std::filesystem::path must not be
  // built from that.
  return std::filesystem::path(g_get_home_dir()) / "Documents";
}

std::filesystem::path applicationSupportDirectory() {
  std::filesystem::path directory = std::filesystem::path(g_get_user_data_dir()) / applicationId();
  createDirectories(directory, 0700);
  return directory;
}

std::filesystem::path temporaryDirectory() { return g_get_tmp_dir(); }

}  // namespace brimlode::platform
