#pragma once

#include "platform/async/task.h"

namespace brimlode::shell {

// The platform's own dialog that asks the user to rate the program.
class ReviewDialog {
 public:
  virtual ~ReviewDialog() = default;
  virtual platform::Task<bool> isAvailable() = 0;
  virtual platform::Task<void> requestReview() = 0;
};

// The desktop has no review dialog: never available, and a request does nothing.
class UnavailableReviewDialog final : public ReviewDialog {
 public:
  platform::Task<bool> isAvailable() override { co_return false; }
  platform::Task<void> requestReview() override { co_return; }
};

}  // namespace brimlode::shell
