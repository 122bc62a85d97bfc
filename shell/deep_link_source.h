#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/subscription.h"

namespace brimlode::shell {

// Where links reach the program: the one it was started with and those that arrive while it
// runs. Both are outside input.
class DeepLinkSource {
 public:
  virtual ~DeepLinkSource() = default;

  // The link of the program's start; none without one.
  virtual platform::Task<std::optional<std::string>> initialLink() = 0;
  // Every link that arrives from now on, and the stream's errors; an error does not end it.
  virtual platform::Subscription listen(std::function<void(const std::string& link)> onLink,
                                        std::function<void(const std::string& error)> onError) = 0;
};

}  // namespace brimlode::shell
