#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "shell/screen_context.h"

namespace brimlode::shell {

// Pages fill the window; dialogs and bottom sheets are modal overlays inside it (scrim and card).
enum class RouteKind { page, dialog, bottomSheet };

struct RouteSettings {
  std::string name;  // empty for routes that are not opened by name
  std::any argument;
};

// The controller side of what a route shows. It lives exactly as long as its route is on the
// stack: when the route closes, dispose() runs at once and the screen is released.
class RouteScreen {
 public:
  virtual ~RouteScreen() = default;
  // The screen's type name, for observers of routes without a name.
  virtual std::string typeName() const = 0;
  // Cancels the screen's timers, removes its listeners and empties its text fields.
  virtual void dispose() = 0;
};

using RouteBuilder = std::function<std::unique_ptr<RouteScreen>(ScreenContext& context)>;

// What the opener of a route waits for (navigator.cc).
struct RouteCompletion;

// A route on the navigator's stack.
class Route {
 public:
  Route(RouteKind kind, RouteSettings settings) : kind_(kind), settings_(std::move(settings)) {}
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  RouteKind kind() const { return kind_; }
  const RouteSettings& settings() const { return settings_; }
  RouteScreen* screen() const { return screen_.get(); }

  // A route that is not dismissible ignores Escape, a click outside and back navigation; it still
  // closes when its own buttons close it.
  bool dismissible() const { return dismissible_; }
  void setDismissible(bool dismissible) { dismissible_ = dismissible; }

  // Asked before Escape, a click outside or back navigation closes the route: yes closes it, no
  // leaves it open. Closing it by its own buttons or by closeAllAboveFirst does not ask.
  using PopGuard = std::function<platform::Task<bool>()>;
  const PopGuard& popGuard() const { return popGuard_; }
  void setPopGuard(PopGuard guard) { popGuard_ = std::move(guard); }

 private:
  friend class Navigator;

  RouteKind kind_;
  RouteSettings settings_;
  bool dismissible_ = true;
  PopGuard popGuard_;
  bool guardAsking_ = false;
  platform::LivenessToken alive_;
  std::unique_ptr<ScreenContext> context_;
  std::unique_ptr<RouteScreen> screen_;
  std::shared_ptr<RouteCompletion> completion_;
};

// The name observers hear: the route's name, else its screen's type name, else "(none)" (also
// for no route at all).
std::string routeName(const Route* route);

}  // namespace brimlode::shell
