#include "platform/window/engine_app_lifecycle.h"

#include <utility>

#include "engine/lifecycle.h"

namespace brimlode::platform {
namespace {

AppLifecycleState fromEngine(engine::LifecycleState state) {
  switch (state) {
    case engine::LifecycleState::resumed:
      return AppLifecycleState::resumed;
    case engine::LifecycleState::inactive:
      return AppLifecycleState::inactive;
    case engine::LifecycleState::hidden:
      return AppLifecycleState::hidden;
    case engine::LifecycleState::paused:
      return AppLifecycleState::paused;
    case engine::LifecycleState::detached:
      return AppLifecycleState::detached;
  }
  return AppLifecycleState::detached;
}

}  // namespace

Subscription EngineAppLifecycle::onStateChanged(std::function<void(AppLifecycleState)> listener) {
  return engine::onLifecycleStateChanged(
      [listener = std::move(listener)](engine::LifecycleState state) {
        listener(fromEngine(state));
      });
}

}  // namespace brimlode::platform
