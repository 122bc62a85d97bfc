#pragma once

#include <filesystem>

namespace brimlode::platform {

// The standard folders of the user. GLib reads HOME and the XDG variables once, at the first
// call of any of these.

// The XDG documents folder, or $HOME/Documents when the user has none configured.
std::filesystem::path documentsDirectory();

// $XDG_DATA_HOME/<application id>: the program's own files (preferences, support files).
// Created (mode 0700) when missing; a FileSystemError when that fails.
std::filesystem::path applicationSupportDirectory();

// The folder for temporary files.
std::filesystem::path temporaryDirectory();

}  // namespace brimlode::platform
