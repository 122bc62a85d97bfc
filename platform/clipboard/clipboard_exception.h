#pragma once

#include "platform/brimlode_exception.h"

namespace brimlode::platform {

// The system clipboard could not be reached.
class ClipboardException : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "ClipboardException"; }
};

}  // namespace brimlode::platform
