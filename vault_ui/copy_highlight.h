#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/timers.h"

namespace brimlode::vault_ui {

// The label of the value a screen copied last, shown highlighted for 1.2 s. A copy within that
// time takes the new label and starts the time again. The screen owns it; its timer ends with it.
class CopyHighlight {
 public:
  static constexpr std::chrono::milliseconds kDuration{1200};

  // `changed` redraws the screen; it is called whenever the label changes.
  CopyHighlight(platform::Timers& timers, std::function<void()> changed)
      : timers_(timers), changed_(std::move(changed)) {}
  CopyHighlight(const CopyHighlight&) = delete;
  CopyHighlight& operator=(const CopyHighlight&) = delete;

  void show(std::string label);
  const std::optional<std::string>& label() const { return label_; }

 private:
  void setLabel(std::optional<std::string> label);

  platform::Timers& timers_;
  std::function<void()> changed_;
  std::optional<std::string> label_;
  platform::TimerHandle timer_;
};

}  // namespace brimlode::vault_ui
