#pragma once

#include <filesystem>
#include <string>

namespace brimlode::testing {

// A fresh folder under the system temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Points HOME and the XDG variables of this process at a fresh temporary folder, with the
// documents folder set to "<home>/Dokumente" through user-dirs.dirs, and restores them afterwards.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& home() const { return dir_.path(); }
  std::filesystem::path documents() const { return home() / "Dokumente"; }
  std::filesystem::path dataHome() const { return home() / ".local/share"; }

 private:
  TempDir dir_;
  struct Saved {
    std::string name;
    bool wasSet;
    std::string value;
  };
  Saved saved_[5];
};

}  // namespace brimlode::testing
