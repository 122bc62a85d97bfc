#pragma once

#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// A call that breaks a function's contract (a key of the wrong length, a value out of range). Its
// English message is for diagnostics, never shown to users as such.
class ArgumentError : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "ArgumentError"; }
};

}  // namespace brimlode::platform
