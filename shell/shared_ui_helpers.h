#pragma once

#include <any>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/records/enumerations.h"
#include "platform/async/task.h"
#include "shell/navigator.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "shell/snack_bar_host.h"

namespace brimlode::shell {

// The window's bar through a screen's context: nothing when the screen is gone.
std::optional<SnackHandle> showSnack(const ScreenContext& context, std::string message,
                                     core::SnackType type,
                                     std::optional<SnackAction> action = std::nullopt,
                                     std::chrono::milliseconds duration = kDefaultSnackDuration);
std::optional<SnackHandle> showInfoSnack(const ScreenContext& context, std::string message);
std::optional<SnackHandle> showErrorSnack(const ScreenContext& context, std::string message,
                                          std::optional<SnackAction> action = std::nullopt);

// Opens a named route (Navigator::pushNamed) from a screen; nothing when the screen is gone.
platform::Task<Navigator::Result> pushNamedRoute(const ScreenContext& context,
                                                 const std::string& name, std::any argument = {});

// The colour of secondary texts and icons under the theme in force.
std::string secondaryTextColor(const ScreenContext& context);

// One-line actions for buttons. Each captures the context's navigator and liveness when it is
// made and does nothing once the screen is gone. The dialog forms and the route forms close the
// same route: the top one of the window's one navigator.
std::function<void()> dismissWithoutResult(const ScreenContext& context);
// The name the subsystems' dialogs close themselves by without a result.
inline std::function<void()> closeDialog(const ScreenContext& context) {
  return dismissWithoutResult(context);
}
std::function<void()> dismissWithTrue(const ScreenContext& context);
std::function<void()> dismissWithFalse(const ScreenContext& context);
std::function<void()> closeTopRoute(const ScreenContext& context);
std::function<void()> closeTopRouteWithTrue(const ScreenContext& context);
std::function<void()> closeTopRouteWithFalse(const ScreenContext& context);

// Inside an update of the screen's state, sets the flag false; answers false.
std::function<bool()> clearStateFlag(ScreenState& state, bool& flag);
// Inside an update of the screen's state, flips the flag; answers its new value.
std::function<bool()> toggleStateFlag(ScreenState& state, bool& flag);

}  // namespace brimlode::shell
