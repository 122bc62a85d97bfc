#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/method_result.h"
#include "engine/variant.h"

namespace brimlode::engine {

// One incoming method call. Copies share the call; the first respond() answers it and later ones
// are ignored. A call that is dropped by every holder without an answer is answered with the
// error "no-reply", so the caller never waits forever.
class MethodCall {
 public:
  using ReplyCallback = std::function<void(MethodResult)>;

  MethodCall(std::string method, Variant arguments, ReplyCallback onReply);

  const std::string& method() const { return method_; }
  const Variant& arguments() const { return arguments_; }

  // The reply reaches the caller later, from the main loop, even when given at once.
  void respond(MethodResult result) const;

 private:
  class PendingReply;
  std::string method_;
  Variant arguments_;
  std::shared_ptr<PendingReply> reply_;
};

}  // namespace brimlode::engine
