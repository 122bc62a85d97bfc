#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"
#include "platform/clipboard/clipboard.h"

typedef struct _GdkDisplay GdkDisplay;

namespace brimlode::platform {

// The CLIPBOARD selection of an X display through GTK 3; GTK must be initialised. The copied
// text lives in a buffer of our own that is wiped when another owner takes the selection or the
// next text replaces it. Use from the main loop only.
class GtkSystemClipboard final : public Clipboard {
 public:
  // The default display.
  GtkSystemClipboard();
  explicit GtkSystemClipboard(GdkDisplay* display);

  Task<void> writeText(std::string_view text) override;
  Task<std::optional<std::string>> readText() override;

 private:
  GdkDisplay* display_;
};

}  // namespace brimlode::platform
