#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// What the platform's open dialog is asked: its title and the extensions offered (without the
// dot, matched in any case).
struct OpenFileRequest {
  std::string title;
  std::vector<std::string> extensions;
};

// What the platform's save dialog is asked: its title and the suggested file name; any file type
// may be chosen.
struct SaveFileRequest {
  std::string title;
  std::string suggestedName;
};

// The dialog itself failed (not a cancel): it could not be shown, or it chose no local file.
class FileDialogException : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "FileDialogException"; }
};

// The platform's file-open dialog. The chosen path, or none when the user cancelled;
// FileDialogException when the dialog failed.
class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;
  virtual Task<std::optional<std::filesystem::path>> chooseOpenPath(OpenFileRequest request) = 0;
};

// The platform's save dialog, with the same answers.
class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;
  virtual Task<std::optional<std::filesystem::path>> chooseSavePath(SaveFileRequest request) = 0;
};

}  // namespace brimlode::platform
