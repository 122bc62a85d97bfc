#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"

namespace brimlode::platform {

// The system clipboard, for plain text. Failures are thrown as ClipboardException.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual Task<void> writeText(std::string_view text) = 0;
  // The clipboard's current text; none when it holds no text.
  virtual Task<std::optional<std::string>> readText() = 0;
};

}  // namespace brimlode::platform
