#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/async/task.h"

namespace brimlode::data_tools {

// What the platform's save dialog is asked: its title and the suggested file name; any file type
// may be chosen.
struct SaveFileRequest {
  std::string title;
  std::string suggestedName;
};

// The platform's save dialog, as the exports see it.
class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;
  // The chosen path, or none when the user cancelled.
  virtual platform::Task<std::optional<std::filesystem::path>> chooseSavePath(
      SaveFileRequest request) = 0;
};

}  // namespace brimlode::data_tools
