#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"
#include "platform/file_dialogs.h"

typedef struct _GtkWindow GtkWindow;

namespace brimlode::platform {

// The open and save dialogs on GTK 3's native file chooser: the desktop portal's where the
// toolkit uses one, else the toolkit's own dialog. Each is modal over the window that `parent`
// gives when it opens (none: a dialog of its own). GTK must be initialised; use from the main
// loop only.
class GtkFileDialogs final : public OpenFileDialog, public SaveFileDialog {
 public:
  explicit GtkFileDialogs(std::function<GtkWindow*()> parent = {});

  // One filter of the request's extensions; the first file chosen is the answer.
  Task<std::optional<std::filesystem::path>> chooseOpenPath(OpenFileRequest request) override;
  // Starts with the suggested name; choosing an existing file asks before it is overwritten.
  Task<std::optional<std::filesystem::path>> chooseSavePath(SaveFileRequest request) override;

 private:
  std::function<GtkWindow*()> parent_;
};

// The file-name pattern of an extension in any case: "csv" gives "*.[cC][sS][vV]".
std::string anyCaseExtensionPattern(std::string_view extension);

}  // namespace brimlode::platform
