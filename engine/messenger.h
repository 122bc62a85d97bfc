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

  // Installs `owner`'s handler of `channel` on `side`, replacing any earlier one; an empty handler
  // removes it, but only while it is still `owner`'s: a channel object that was replaced by another
  // of the same name leaves the newer one's handler in place.
  void setHandler(ChannelSide side, const std::string& channel, const void* owner,
                  CallHandler handler);

  void send(ChannelSide to, std::string channel, std::string method, Variant arguments,
            MethodCall::ReplyCallback onReply);

 private:
  struct Registration {
    const void* owner;
    CallHandler handler;
  };
  std::map<std::pair<ChannelSide, std::string>, Registration> handlers_;
};

}  // namespace brimlode::engine
