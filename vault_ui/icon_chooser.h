#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace brimlode::vault_ui {

// What the icon dialog closes with: a built-in icon gives no URL, the URL tab the trimmed text.
struct IconChoice {
  std::optional<std::string> url;
};

// The entry editor's icon dialog.
class IconChooser {
 public:
  virtual ~IconChooser() = default;
  // None when the dialog was closed without a choice.
  virtual platform::Task<std::optional<IconChoice>> chooseIcon(
      std::optional<std::string> initialUrl) = 0;
};

}  // namespace brimlode::vault_ui
