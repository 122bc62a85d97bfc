#pragma once

#include <stdexcept>
#include <string>

#include "platform/stack_trace.h"

namespace brimlode::platform {

// The one base of every exception the program throws. It carries the message meant for the user
// (German for the program's own errors, English for internal format and type errors); its text
// form is the type name, ": " and the message unless a type defines another form. It keeps the
// stack where it was made, for crash reports of errors that nobody caught.
class BrimlodeException : public std::runtime_error {
 public:
  explicit BrimlodeException(std::string message)
      : std::runtime_error(message),
        message_(std::move(message)),
        stackTrace_(StackTrace::capture()) {}

  const std::string& message() const noexcept { return message_; }
  virtual std::string typeName() const = 0;
  virtual std::string toString() const { return typeName() + ": " + message_; }
  const StackTrace& stackTrace() const noexcept { return stackTrace_; }

 private:
  std::string message_;
  StackTrace stackTrace_;
};

// A value that does not have the expected form (bad base64, malformed JSON, a missing required
// field).
class FormatError : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "FormatException"; }
};

// A value of the wrong type (a JSON number where a text is expected, a stored preference of
// another type).
class TypeError : public BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "TypeError"; }
};

// The text form of any error: a program exception's own form, else what() of the standard one.
inline std::string errorTextForm(const std::exception& error) {
  if (const auto* own = dynamic_cast<const BrimlodeException*>(&error)) return own->toString();
  return error.what();
}

}  // namespace brimlode::platform
