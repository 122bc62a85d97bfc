#pragma once

#include <string>

#include "engine/variant.h"

namespace brimlode::engine {

// The outcome of one method call: a value (possibly empty), an error with a code and a message, or
// "not implemented" when no handler is registered on the other side of the channel (the missing
// plug-in case, which callers tell apart from an error the handler reported).
class MethodResult {
 public:
  enum class Kind { success, error, notImplemented };

  static MethodResult success(Variant value = Variant()) {
    return MethodResult(Kind::success, std::move(value), {}, {});
  }
  static MethodResult error(std::string code, std::string message) {
    return MethodResult(Kind::error, Variant(), std::move(code), std::move(message));
  }
  static MethodResult notImplemented() { return MethodResult(Kind::notImplemented, {}, {}, {}); }

  Kind kind() const { return kind_; }
  bool isSuccess() const { return kind_ == Kind::success; }
  bool isNotImplemented() const { return kind_ == Kind::notImplemented; }
  const Variant& value() const { return value_; }
  const std::string& errorCode() const { return errorCode_; }
  const std::string& errorMessage() const { return errorMessage_; }

 private:
  MethodResult(Kind kind, Variant value, std::string code, std::string message)
      : kind_(kind),
        value_(std::move(value)),
        errorCode_(std::move(code)),
        errorMessage_(std::move(message)) {}

  Kind kind_;
  Variant value_;
  std::string errorCode_;
  std::string errorMessage_;
};

}  // namespace brimlode::engine
