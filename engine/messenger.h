#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/method_call.h"

namespace brimlode::engine {

// The two ends of every method channel: the launcher's native plug-ins and the application.
enum class ChannelSide { native, app };

// Routes method calls between the two sides by channel name. Calls are delivered from the main
// loop; a call to a channel without a handler on the receiving side is answered "not implemented".
class Messenger {
 public:
  using CallHandler = std::function<void(MethodCall)>;

  static Messenger& instance();

  // Installs the handler of `channel` on `side`, replacing any earlier one; an empty handler
  // removes it.
  void setHandler(ChannelSide side, const std::string& channel, CallHandler handler);

  void send(ChannelSide to, std::string channel, std::string method, Variant arguments,
            MethodCall::ReplyCallback onReply);

 private:
  std::map<std::pair<ChannelSide, std::string>, CallHandler> handlers_;
};

}  // namespace brimlode::engine
