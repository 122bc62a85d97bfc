#include "platform/window/channel_call.h"

#include <glib.h>

#include "platform/window/platform_exception.h"

namespace brimlode::platform {
namespace {

// Suspends the awaiting coroutine until the channel's result arrives (always from the main loop,
// never inside invokeMethod).
class ResultAwaiter {
 public:
  ResultAwaiter(const engine::MethodChannel& channel, std::string method, engine::Variant arguments)
      : channel_(channel), method_(std::move(method)), arguments_(std::move(arguments)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    channel_.invokeMethod(method_, std::move(arguments_),
                          [this, awaiting](engine::MethodResult result) {
                            result_.emplace(std::move(result));
                            awaiting.resume();
                          });
  }
  engine::MethodResult await_resume() { return std::move(*result_); }

 private:
  const engine::MethodChannel& channel_;
  std::string method_;
  engine::Variant arguments_;
  std::optional<engine::MethodResult> result_;
};

}  // namespace

Task<engine::MethodResult> invokeChannel(const engine::MethodChannel& channel, std::string method,
                                         engine::Variant arguments) {
  co_return co_await ResultAwaiter(channel, std::move(method), std::move(arguments));
}

Task<engine::Variant> callChannel(const engine::MethodChannel& channel, std::string method,
                                  engine::Variant arguments) {
  const std::string call = channel.name() + "." + method;
  engine::MethodResult result =
      co_await invokeChannel(channel, std::move(method), std::move(arguments));
  switch (result.kind()) {
    case engine::MethodResult::Kind::success:
      break;
    case engine::MethodResult::Kind::error:
      throw PlatformException(result.errorCode(), call + ": " + result.errorMessage());
    case engine::MethodResult::Kind::notImplemented:
      throw MissingPluginException("No native counterpart handles " + call);
  }
  co_return result.value();
}

void requireResultType(const engine::Variant& value, const char* type, const std::string& method) {
  if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE(type))) {
    throw PlatformException("bad-result", method + " answered with an unexpected value");
  }
}

}  // namespace brimlode::platform
