#pragma once

#include <string>

#include "platform/async/task.h"

namespace brimlode::shell {

// What the feedback page uses of the own cloud's account: whether a session is held, its restore
// and the sending. The cloud subsystem implements it.
class CloudFeedback {
 public:
  virtual ~CloudFeedback() = default;

  // A signed-in session with an access token.
  virtual bool signedIn() const = 0;
  // Restores the stored session; never fails: afterwards signedIn() tells whether one is held.
  virtual platform::Task<void> loadSession() = 0;
  // Sends one feedback; a refusal throws core::PellixCloudException with the service's message,
  // network trouble another error.
  virtual platform::Task<void> submitFeedback(std::string appVersion, std::string deviceInfo,
                                              std::string text, std::string type) = 0;
};

}  // namespace brimlode::shell
