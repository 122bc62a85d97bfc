#pragma once

#include <string>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// A request that did not get through: the server could not be reached or the connection broke
// off. The HTTPS client throws it, so that screens can tell the user to check the connection
// instead of blaming the action itself.
class NetworkError : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "NetworkException"; }
};

// A request that got no answer in time. A network failure of its own kind, because the user is
// asked to try again later rather than to check the connection.
class NetworkTimeoutError final : public NetworkError {
 public:
  using NetworkError::NetworkError;
  std::string typeName() const override { return "TimeoutException"; }
};

}  // namespace brimlode::platform
