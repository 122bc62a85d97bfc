/*
 * Gives a screen's code the window's snack bar, navigator and theme through its ScreenContext, and
 * copes with each of them being null. The snack calls funnel into showSnack and the closing
 * actions into closeTopWith, differing only in the type or result they pass. The flag helpers
 * return callbacks that hold references, so the state and the flag must outlive them.
 */
#include "shell/shared_ui_helpers.h"

#include "shell/app_theme.h"
#include "shell/effective_theme.h"

namespace brimlode::shell {

namespace {

// Gives callers without a navigator a task they can await like any other; it finishes with an
// empty result.
platform::Task<Navigator::Result> noResult() { co_return std::nullopt; }

// Liveness and navigator are copied into the callback, so it does not need `context` at the press.
// Liveness is tested then, before the navigator pointer is used.
std::function<void()> closeTopWith(const ScreenContext& context, Navigator::Result result) {
  return [alive = context.liveness(), navigator = context.navigator(), result] {
    if (alive.alive() && navigator != nullptr) navigator->pop(result);
  };
}

}  // namespace

std::optional<SnackHandle> showSnack(const ScreenContext& context, std::string message,
                                     core::SnackType type, std::optional<SnackAction> action,
                                     std::chrono::milliseconds duration) {
  SnackBarHost* host = context.snackHost();
  if (host == nullptr) return std::nullopt;
  return host->show(std::move(message), type, std::move(action), duration);
}

std::optional<SnackHandle> showInfoSnack(const ScreenContext& context, std::string message) {
  return showSnack(context, std::move(message), core::SnackType::info);
}

std::optional<SnackHandle> showErrorSnack(const ScreenContext& context, std::string message,
                                          std::optional<SnackAction> action) {
  return showSnack(context, std::move(message), core::SnackType::error, std::move(action));
}

platform::Task<Navigator::Result> pushNamedRoute(const ScreenContext& context,
                                                 const std::string& name, std::any argument) {
  Navigator* navigator = context.navigator();
  if (navigator == nullptr) return noResult();
  return navigator->pushNamed(name, std::move(argument));
}

std::string secondaryTextColor(const ScreenContext& context) {
  // The inner call passes the theme, not the context, so it picks another overload and does not
  // recurse. Without a theme the dark palette answers.
  if (context.theme() != nullptr) return secondaryTextColor(*context.theme());
  return themeFor(Brightness::dark).palette.secondaryText;
}

std::function<void()> dismissWithoutResult(const ScreenContext& context) {
  return closeTopWith(context, std::nullopt);
}
std::function<void()> dismissWithTrue(const ScreenContext& context) {
  // The std::any holds a bool, which lets a waiting caller tell an explicit true or false from the
  // empty result of dismissWithoutResult.
  return closeTopWith(context, std::any(true));
}
std::function<void()> dismissWithFalse(const ScreenContext& context) {
  return closeTopWith(context, std::any(false));
}
std::function<void()> closeTopRoute(const ScreenContext& context) {
  return dismissWithoutResult(context);
}
std::function<void()> closeTopRouteWithTrue(const ScreenContext& context) {
  return dismissWithTrue(context);
}
std::function<void()> closeTopRouteWithFalse(const ScreenContext& context) {
  return dismissWithFalse(context);
}

std::function<bool()> clearStateFlag(ScreenState& state, bool& flag) {
  return [&state, &flag] {
    state.update([&flag] { flag = false; });
    return false;
  };
}

std::function<bool()> toggleStateFlag(ScreenState& state, bool& flag) {
  return [&state, &flag] {
    state.update([&flag] { flag = !flag; });
    // Read after the update: a flag that was true is now false, and false is returned.
    return flag;
  };
}

}  // namespace brimlode::shell
