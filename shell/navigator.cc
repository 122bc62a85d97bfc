/*
 * Keeps the route stack and hands each opener the result its route is closed with. push() builds
 * the route, shows it, tells the observers and returns a task that waits on a completion shared
 * with the route, so the completion can outlive it. Closing runs in a fixed order: off the stack,
 * taken down, observers told, route freed, opener resumed. Resuming comes last because the opener
 * runs at once inside that call and may use the navigator again.
 */
#include "shell/navigator.h"

#include <algorithm>
#include <coroutine>

#include "platform/async/spawn.h"
#include "platform/brimlode_exception.h"

namespace brimlode::shell {

// What the opener of a route waits for. The result arrives once; the opener may be waiting
// already or come later.
struct RouteCompletion {
  bool done = false;
  Navigator::Result result;
  std::coroutine_handle<> waiting;

  // The first result wins and later calls do nothing. The handle is emptied before the resume, so
  // the opener cannot be resumed twice. With nobody waiting yet, the result stays here until it is
  // awaited.
  void complete(Navigator::Result value) {
    if (done) return;
    done = true;
    result = std::move(value);
    if (auto opener = std::exchange(waiting, {})) opener.resume();
  }
};

namespace {

// If the route was closed before the opener waits, done is already true and the result is taken
// without suspending. There is room for one handle, so a route has one waiter.
struct CompletionAwaiter {
  std::shared_ptr<RouteCompletion> completion;
  bool await_ready() const noexcept { return completion->done; }
  void await_suspend(std::coroutine_handle<> opener) noexcept { completion->waiting = opener; }
  Navigator::Result await_resume() { return std::move(completion->result); }
};

platform::Task<Navigator::Result> awaitCompletion(std::shared_ptr<RouteCompletion> completion) {
  // A named awaiter: g++ 12 destroys a temporary one with a non-trivial member twice.
  CompletionAwaiter awaiter{std::move(completion)};
  Navigator::Result result = co_await awaiter;
  co_return result;
}

platform::Task<Navigator::Result> noResult() { co_return std::nullopt; }

}  // namespace

Navigator::Navigator(NavigatorSurface& surface, const RouteTable& routes, ScreenServices services)
    : surface_(surface), routes_(routes), services_(services) {}

// Takes the routes down from the top. Observers hear nothing, and openers still waiting are not
// resumed.
Navigator::~Navigator() {
  while (!stack_.empty()) {
    std::unique_ptr<Route> route = std::move(stack_.back());
    stack_.pop_back();
    takeDown(*route);
  }
}

// The context must exist before build runs, because the screen is made from it. The route is not
// on the stack yet, so a builder that throws leaves the stack as it was.
std::unique_ptr<Route> Navigator::makeRoute(RouteKind kind, RouteSettings settings,
                                            const RouteBuilder& build) {
  auto route = std::make_unique<Route>(kind, std::move(settings));
  route->context_ =
      std::make_unique<ScreenContext>(route->alive_.weak(), this, route.get(), services_);
  route->screen_ = build(*route->context_);
  route->completion_ = std::make_shared<RouteCompletion>();
  return route;
}

platform::Task<Navigator::Result> Navigator::push(RouteKind kind, RouteSettings settings,
                                                  RouteBuilder build) {
  std::unique_ptr<Route> route = makeRoute(kind, std::move(settings), build);
  std::shared_ptr<RouteCompletion> completion = route->completion_;
  // Read before the push, since afterwards top() is the new route itself.
  const Route* previous = top();
  stack_.push_back(std::move(route));
  surface_.present(*stack_.back());
  observers_.notify(NavigationEvent::push, stack_.back().get(), previous);
  return awaitCompletion(std::move(completion));
}

platform::Task<Navigator::Result> Navigator::pushNamed(const std::string& name, std::any argument) {
  std::optional<RouteBuilder> build = routes_.resolve(name, argument);
  if (!build) return noResult();
  return push(RouteKind::page, RouteSettings{name, std::move(argument)}, std::move(*build));
}

bool Navigator::hasPage(const std::string& name) const {
  try {
    return routes_.resolve(name, std::any{}).has_value();
  } catch (const platform::TypeError&) {
    return false;  // a page that needs an argument
  }
}

Route* Navigator::topPage() const {
  // Searched from the top: with a page, a second page and a dialog on the stack, it gives the
  // second page.
  for (auto route = stack_.rbegin(); route != stack_.rend(); ++route) {
    if ((*route)->kind() == RouteKind::page) return route->get();
  }
  return nullptr;
}

void Navigator::pop(Result result) {
  if (stack_.size() > 1) close(stack_.size() - 1, NavigationEvent::pop, std::move(result));
}

bool Navigator::maybePop() {
  if (stack_.size() <= 1 || !stack_.back()->dismissible()) return false;
  Route& route = *stack_.back();
  if (!route.popGuard()) {
    pop();
    return true;
  }
  // One question at a time; a second Escape while it is open stays with its dialog.
  if (!route.guardAsking_) platform::spawn(askPopGuard(route));
  return true;
}

platform::Task<void> Navigator::askPopGuard(Route& route) {
  // The route can be freed while its guard is asking, so after the wait this token is tested
  // before the reference is touched.
  const platform::WeakLivenessToken alive = route.alive_.weak();
  route.guardAsking_ = true;
  platform::Task<bool> asking = route.popGuard()();
  const bool leave = co_await asking;
  // The guard may have closed the route itself, or a lock closed everything meanwhile.
  if (!alive.alive()) co_return;
  route.guardAsking_ = false;
  if (!leave) co_return;
  // The position is looked up only now, because the stack may have changed during the question. A
  // route pushed above this one stays when this one closes.
  auto found = std::find_if(stack_.begin(), stack_.end(), [&](const std::unique_ptr<Route>& held) {
    return held.get() == &route;
  });
  if (found != stack_.end()) {
    close(static_cast<size_t>(found - stack_.begin()), NavigationEvent::pop, std::nullopt);
  }
}

void Navigator::closeAllAboveFirst() {
  while (stack_.size() > 1) close(stack_.size() - 1, NavigationEvent::pop, std::nullopt);
}

void Navigator::replaceRouteStack(const std::string& name) {
  std::optional<RouteBuilder> build = routes_.resolve(name, {});
  // Resolved before anything is closed, so a name without a page leaves the stack untouched.
  if (!build) return;
  while (stack_.size() > 1) close(stack_.size() - 1, NavigationEvent::remove, std::nullopt);
  // Built while the first route is still in place, so a builder that throws leaves that route
  // standing.
  std::unique_ptr<Route> replacement = makeRoute(RouteKind::page, RouteSettings{name, {}}, *build);
  std::unique_ptr<Route> old;
  if (!stack_.empty()) {
    old = std::move(stack_.front());
    // Only the emptied pointer of the first route is left here.
    stack_.clear();
    takeDown(*old);
  }
  stack_.push_back(std::move(replacement));
  surface_.present(*stack_.back());
  // The old route is disposed but not yet freed, so observers can still read it. On an empty stack
  // it is null.
  observers_.notify(NavigationEvent::replace, stack_.back().get(), old.get());
  if (old) finish(std::move(old), std::nullopt);
}

void Navigator::close(size_t index, NavigationEvent event, Result result) {
  std::unique_ptr<Route> route = std::move(stack_[index]);
  // Erased before the takedown, so code run by the dispose or by an observer already sees the
  // stack without this route.
  stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(index));
  takeDown(*route);
  // Lower positions do not move on erasing: closing index 2 gives the route at index 1.
  const Route* below = index > 0 ? stack_[index - 1].get() : nullptr;
  observers_.notify(event, route.get(), below);
  finish(std::move(route), std::move(result));
}

void Navigator::takeDown(Route& route) {
  // Revoked first, so work that holds the token already finds the route dead while its screen is
  // being disposed.
  route.alive_.revoke();
  route.screen_->dispose();
  surface_.withdraw(route);
}

void Navigator::finish(std::unique_ptr<Route> route, Result result) {
  // Copied out because the reset below destroys the route and its own share of the completion.
  std::shared_ptr<RouteCompletion> completion = route->completion_;
  // The screen goes before the opener resumes, so nothing of it outlives its route.
  route.reset();
  completion->complete(std::move(result));
}

}  // namespace brimlode::shell
