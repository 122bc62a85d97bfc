#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/local_authentication.h"

namespace brimlode::platform {

// Local authentication for tests: answers what the test set, and records the reasons it was
// asked with.
class FakeLocalAuthentication final : public LocalAuthentication {
 public:
  Task<bool> authenticate(std::string reason) override;
  Task<bool> isDeviceSupported() override;

  void setAnswer(bool authenticated) { answer_ = authenticated; }
  // While set, authenticate fails with this error.
  void setError(std::optional<LocalAuthenticationError> error) { error_ = std::move(error); }
  void setDeviceSupported(bool supported) { deviceSupported_ = supported; }
  // While set, isDeviceSupported fails with this error.
  void setDeviceCheckError(std::optional<LocalAuthenticationError> error) {
    deviceCheckError_ = std::move(error);
  }

  const std::vector<std::string>& reasons() const { return reasons_; }

 private:
  bool answer_ = true;
  bool deviceSupported_ = true;
  std::optional<LocalAuthenticationError> error_;
  std::optional<LocalAuthenticationError> deviceCheckError_;
  std::vector<std::string> reasons_;
};

}  // namespace brimlode::platform
