/*
 * Answers the bridge status queries from plain fields that a test writes directly. Writing a field
 * tells nobody, so a test sets the fields first and then calls change() to make the listeners look
 * again.
 */
#pragma once

#include <functional>
#include <optional>

#include "platform/listeners.h"
#include "shell/bridge_status.h"

namespace brimlode::testing {

// A browser bridge's state as the test sets it; change() tells the listeners.
struct FakeBridgeStatus final : shell::BridgeStatus {
  bool isRunning() const override { return running; }
  std::optional<int> port() const override {
    // The port follows `running`: 4711 while it is true, none otherwise.
    return running ? std::optional<int>(4711) : std::nullopt;
  }
  bool registrationFound() const override { return registered; }
  size_t connectionCount() const override { return connections; }
  platform::Subscription addListener(std::function<void()> listener) override {
    return listeners.add(std::move(listener));
  }
  void change() { listeners.notify(); }

  bool running = false;
  bool registered = false;
  size_t connections = 0;
  platform::ListenerList<> listeners;
};

}  // namespace brimlode::testing
