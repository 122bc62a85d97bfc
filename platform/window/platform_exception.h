#pragma once

#include <string>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// A native counterpart answered a call with an error.
class PlatformException : public BrimlodeException {
 public:
  PlatformException(std::string code, std::string message)
      : BrimlodeException(std::move(message)), code_(std::move(code)) {}
  const std::string& code() const { return code_; }
  std::string typeName() const override { return "PlatformException"; }

 private:
  std::string code_;
};

// No native counterpart handles the channel (or the method): the host did not register it.
class MissingPluginException : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "MissingPluginException"; }
};

}  // namespace brimlode::platform
