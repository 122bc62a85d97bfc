/*
 * Answers from preset values; authenticate records the reason before throwing a preset error, so
 * failed attempts show up in reasons() too.
 */
#include "platform/fake_local_authentication.h"

namespace brimlode::platform {

Task<bool> FakeLocalAuthentication::authenticate(std::string reason) {
  reasons_.push_back(std::move(reason));
  if (error_) throw *error_;
  co_return answer_;
}

Task<bool> FakeLocalAuthentication::isDeviceSupported() {
  if (deviceCheckError_) throw *deviceCheckError_;
  co_return deviceSupported_;
}

}  // namespace brimlode::platform
