#pragma once

#include <coroutine>
#include <optional>
#include <string>

#include "engine/method_channel.h"
#include "engine/variant.h"
#include "platform/async/task.h"

namespace brimlode::platform {

// Calls `method` on the native side of `channel` and gives its result as it came back.
Task<engine::MethodResult> invokeChannel(const engine::MethodChannel& channel, std::string method,
                                         engine::Variant arguments = engine::Variant());

// Calls `method` on the native side of `channel` and gives its result value; throws
// MissingPluginException when no plug-in handles it and PlatformException for its errors.
Task<engine::Variant> callChannel(const engine::MethodChannel& channel, std::string method,
                                  engine::Variant arguments = engine::Variant());

// Throws PlatformException unless `value` has the GVariant type `type`.
void requireResultType(const engine::Variant& value, const char* type, const std::string& method);

}  // namespace brimlode::platform
