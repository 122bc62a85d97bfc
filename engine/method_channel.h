#pragma once

#include <functional>
#include <string>

#include "engine/method_call.h"
#include "engine/method_result.h"
#include "engine/variant.h"

namespace brimlode::engine {

// The application's end of a named channel to the launcher's native plug-ins. Calls go both
// ways and are asynchronous: results and incoming calls arrive from the main loop.
class MethodChannel {
 public:
  using ResultCallback = std::function<void(MethodResult)>;
  using CallHandler = std::function<void(MethodCall)>;

  explicit MethodChannel(std::string name);
  ~MethodChannel();
  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;

  const std::string& name() const { return name_; }

  // Calls `method` on the native side; `onResult` gets "not implemented" when no plug-in handles
  // this channel.
  void invokeMethod(std::string method, Variant arguments, ResultCallback onResult) const;

  // Handles the native side's calls on this channel until replaced or this object is destroyed.
  void setMethodCallHandler(CallHandler handler);

 private:
  std::string name_;
  bool hasHandler_ = false;
};

}  // namespace brimlode::engine
