/*
 * Keeps the handlers of both channel sides in one map and carries calls to them through the main
 * loop. The receiver is looked up on delivery, not on sending, so a handler installed in between
 * still gets the call and one removed in between does not.
 */
#include "engine/messenger.h"

#include "engine/main_loop.h"

namespace brimlode::engine {

Messenger& Messenger::instance() {
  static Messenger messenger;
  return messenger;
}

void Messenger::setHandler(ChannelSide side, const std::string& channel, const void* owner,
                           CallHandler handler) {
  if (handler) {
    handlers_[{side, channel}] = Registration{owner, std::move(handler)};
    return;
  }
  auto found = handlers_.find({side, channel});
  if (found != handlers_.end() && found->second.owner == owner) handlers_.erase(found);
}

void Messenger::send(ChannelSide to, std::string channel, std::string method, Variant arguments,
                     MethodCall::ReplyCallback onReply) {
  MethodCall call(std::move(method), std::move(arguments), std::move(onReply));
  // The task holds a share of the call: if it is destroyed without running, the call counts as
  // dropped.
  postToMainLoop([this, to, channel = std::move(channel), call = std::move(call)] {
    auto found = handlers_.find({to, channel});
    if (found == handlers_.end()) {
      call.respond(MethodResult::notImplemented());
      return;
    }
    // A copy, so that the handler may replace or remove itself while it runs.
    CallHandler handler = found->second.handler;
    handler(call);
  });
}

}  // namespace brimlode::engine
