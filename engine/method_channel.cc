/*
 * Ties an object to the application side of one named channel in the Messenger: outgoing calls go
 * to the native side, incoming ones to the handler registered with this object's address as its
 * owner. The destructor uses the same address to remove that handler.
 */
#include "engine/method_channel.h"

#include "engine/messenger.h"

namespace brimlode::engine {

MethodChannel::MethodChannel(std::string name) : name_(std::move(name)) {
  // The messenger must outlive every channel, also channels that are static objects.
  Messenger::instance();
}

MethodChannel::~MethodChannel() {
  if (hasHandler_) Messenger::instance().setHandler(ChannelSide::app, name_, this, nullptr);
}

void MethodChannel::invokeMethod(std::string method, Variant arguments,
                                 ResultCallback onResult) const {
  Messenger::instance().send(ChannelSide::native, name_, std::move(method), std::move(arguments),
                             [onResult = std::move(onResult)](MethodResult result) {
                               // The callback may be empty, for callers that do not need the
                               // result.
                               if (onResult) onResult(std::move(result));
                             });
}

void MethodChannel::setMethodCallHandler(CallHandler handler) {
  hasHandler_ = static_cast<bool>(handler);
  Messenger::instance().setHandler(ChannelSide::app, name_, this, std::move(handler));
}

}  // namespace brimlode::engine
