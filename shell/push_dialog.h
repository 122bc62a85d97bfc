#pragma once

#include <any>
#include <optional>
#include <typeinfo>
#include <utility>

#include "platform/async/task.h"
#include "shell/navigator.h"
#include "shell/route.h"

namespace brimlode::shell {

// Pushes a dialog route and gives the value of type `Value` it closes with; nothing when it closes
// with none or with a value of another type, or when there is no navigator.
template <typename Value>
platform::Task<std::optional<Value>> pushDialogFor(Navigator* navigator, RouteBuilder build) {
  if (navigator == nullptr) co_return std::nullopt;
  platform::Task<Navigator::Result> closed =
      navigator->push(RouteKind::dialog, RouteSettings{}, std::move(build));
  Navigator::Result result = co_await closed;
  if (result && result->type() == typeid(Value)) co_return std::any_cast<Value>(*result);
  co_return std::nullopt;
}

}  // namespace brimlode::shell
