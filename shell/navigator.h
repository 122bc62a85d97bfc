#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/listeners.h"
#include "shell/route.h"
#include "shell/route_table.h"
#include "shell/screen_context.h"

namespace brimlode::shell {

// Shows the routes of a navigator: the window's view implements it.
class NavigatorSurface {
 public:
  virtual ~NavigatorSurface() = default;
  // The route was pushed on top; its screen exists.
  virtual void present(Route& route) = 0;
  // The route left the stack; its screen is disposed and is released after this call.
  virtual void withdraw(Route& route) = 0;
};

enum class NavigationEvent { push, pop, remove, replace };

// What observers hear: for push and pop the route that was pushed or popped and the one below
// it; for remove the removed route and the one below it; for replace the new route and the old.
using NavigationListener =
    std::function<void(NavigationEvent event, const Route* route, const Route* previous)>;

// The window's one route stack. Every push gives the value the route is closed with, or none. A
// closed route's screen is disposed at once. The first route is never closed by a pop.
class Navigator {
 public:
  using Result = std::optional<std::any>;

  Navigator(NavigatorSurface& surface, const RouteTable& routes, ScreenServices services);
  ~Navigator();
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  // Pushes at once; the task only waits for the result.
  platform::Task<Result> push(RouteKind kind, RouteSettings settings, RouteBuilder build);

  // Opens a page of the route table. An unknown name or one without a page opens nothing and
  // gives none; a wrong argument throws platform::TypeError and opens nothing.
  platform::Task<Result> pushNamed(const std::string& name, std::any argument = {});
  // Whether the name opens a page without an argument: false for an unknown name and for one
  // whose subsystem has registered no page, so that a screen offers no action that opens nothing.
  bool hasPage(const std::string& name) const;

  // Closes the top route (dialog, sheet or page) with the result.
  void pop(Result result = std::nullopt);
  // What Escape, a click outside a dialog and back navigation do: closes the top route without a
  // result unless it is the first or not dismissible; a route with a pop guard is closed only
  // when its guard answers yes. True when it closed one or asked its guard.
  bool maybePop();
  // Closes every route above the first.
  void closeAllAboveFirst();
  // Makes the named page the only route: the routes above the first are removed and the first is
  // replaced. An unknown name or one without a page changes nothing.
  void replaceRouteStack(const std::string& name);

  platform::Subscription addObserver(NavigationListener listener) {
    return observers_.add(std::move(listener));
  }

  size_t depth() const { return stack_.size(); }
  Route* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The uppermost page; dialogs and sheets above it do not count.
  Route* topPage() const;
  Route& at(size_t index) const { return *stack_.at(index); }

 private:
  std::unique_ptr<Route> makeRoute(RouteKind kind, RouteSettings settings,
                                   const RouteBuilder& build);
  // Takes the route at `index` off the stack, disposes it and hands the result to its opener.
  void close(size_t index, NavigationEvent event, Result result);
  // Ends a route that left the stack: its context goes dead, its screen is disposed and leaves
  // the surface.
  void takeDown(Route& route);
  void finish(std::unique_ptr<Route> route, Result result);
  platform::Task<void> askPopGuard(Route& route);

  NavigatorSurface& surface_;
  const RouteTable& routes_;
  ScreenServices services_;
  std::vector<std::unique_ptr<Route>> stack_;
  platform::ListenerList<NavigationEvent, const Route*, const Route*> observers_;
};

}  // namespace brimlode::shell
