#pragma once

#include <functional>
#include <string>

#include "platform/brimlode_exception.h"

namespace brimlode::testing {

// The text form of the exception that `read` raises ("TypeError: …", "FormatException: …"), or
// "no error".
inline std::string errorTextOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const platform::BrimlodeException& e) {
    return e.toString();
  }
  return "no error";
}

}  // namespace brimlode::testing
