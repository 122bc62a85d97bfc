#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/task.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/clipboard_exception.h"

namespace brimlode::testing {

// A clipboard in memory that records every write; writes and reads can be made to fail, and
// `text` can be changed as another program would.
class FakeClipboard final : public platform::Clipboard {
 public:
  platform::Task<void> writeText(std::string_view written) override {
    if (writeFails) throw platform::ClipboardException("write refused");
    text = std::string(written);
    writes.push_back(text.value());
    co_return;
  }
  platform::Task<std::optional<std::string>> readText() override {
    if (readFails) throw platform::ClipboardException("read refused");
    co_return text;
  }

  std::optional<std::string> text;
  std::vector<std::string> writes;
  bool writeFails = false;
  bool readFails = false;
};

}  // namespace brimlode::testing
