#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace brimlode::shell {

// A confirmation dialog: the cancel button answers false, the confirm button true.
struct ConfirmationDialog {
  std::string title;
  std::string text;
  std::string cancelLabel;  // empty: the confirm button alone (a notice)
  std::string confirmLabel;
  // The confirm button in the error colour.
  bool destructive = false;
  // Whether Escape, a click outside and back navigation close it (answering none); when false
  // only its buttons do.
  bool dismissible = true;
};

class ConfirmationDialogs {
 public:
  virtual ~ConfirmationDialogs() = default;
  // The answer; none when the dialog was closed otherwise.
  virtual platform::Task<std::optional<bool>> confirm(ConfirmationDialog dialog) = 0;
};

}  // namespace brimlode::shell
