/*
 * TempDir makes a unique folder, and TempHome builds a home in one and redirects the process's
 * environment to it. The environment is shared by the whole process, so nested TempHome objects
 * must end in reverse order.
 */
#include "tests/support/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace brimlode::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
  // holds the real path.
  std::string pattern = (fs::temp_directory_path() / "brimlode-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code remove_all reports failure without throwing a filesystem_error out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

TempHome::TempHome() {
  const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                         "XDG_DOCUMENTS_DIR"};
  for (int i = 0; i < 5; ++i) {
    const char* value = std::getenv(names[i]);
    // wasSet tells an unset variable from an empty one, as both are saved with an empty value.
    saved_[i] = {names[i], value != nullptr, value != nullptr ? value : ""};
  }
  fs::create_directories(home() / ".config");
  fs::create_directories(home() / ".cache");
  fs::create_directories(dataHome());
  fs::create_directories(documents());
  std::ofstream(home() / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  setenv("HOME", home().c_str(), 1);
  setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home() / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home() / ".cache").c_str(), 1);
  // Unset so that user-dirs.dirs decides the documents folder.
  unsetenv("XDG_DOCUMENTS_DIR");
}

TempHome::~TempHome() {
  for (const Saved& saved : saved_) {
    if (saved.wasSet) {
      setenv(saved.name.c_str(), saved.value.c_str(), 1);
    } else {
      unsetenv(saved.name.c_str());
    }
  }
}

}  // namespace brimlode::testing
