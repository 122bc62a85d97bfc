#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/records/enumerations.h"
#include "platform/async/liveness_token.h"
#include "platform/async/timers.h"
#include "shell/snack_notifier.h"

namespace brimlode::shell {

inline constexpr std::chrono::milliseconds kDefaultSnackDuration{4000};

// How a kind of bar looks: its colour, icon and style class; `info` has none of them and takes
// the theme's bar colours.
struct SnackLook {
  const char* colour;
  const char* iconName;
  const char* styleClass;
};
std::optional<SnackLook> snackLook(core::SnackType type);

// The label and callback at the end of a bar.
struct SnackAction {
  std::string label;
  std::function<void()> onPressed;
};

struct SnackBar {
  uint64_t id;
  std::string message;
  core::SnackType type;
  std::optional<SnackAction> action;
  std::chrono::milliseconds duration;
};

// Draws the window's bar: the window's view implements it.
class SnackSurface {
 public:
  virtual ~SnackSurface() = default;
  virtual void showBar(const SnackBar& bar) = 0;
  virtual void hideBar(uint64_t id) = 0;
};

class SnackBarHost;

// A shown bar; closing it hides the bar if it is still the one shown.
class SnackHandle {
 public:
  SnackHandle(SnackBarHost& host, platform::WeakLivenessToken hostAlive, uint64_t id)
      : host_(&host), hostAlive_(std::move(hostAlive)), id_(id) {}
  uint64_t id() const { return id_; }
  void close() const;

 private:
  SnackBarHost* host_;
  platform::WeakLivenessToken hostAlive_;
  uint64_t id_;
};

// The window's one notification bar, floating at its bottom. A new bar hides the current one at
// once; each bar hides itself after its own time, on the window's timers.
class SnackBarHost final : public SnackNotifier {
 public:
  SnackBarHost(SnackSurface& surface, platform::Timers& timers)
      : surface_(surface), timers_(timers) {}
  SnackBarHost(const SnackBarHost&) = delete;
  SnackBarHost& operator=(const SnackBarHost&) = delete;

  SnackHandle show(std::string message, core::SnackType type,
                   std::optional<SnackAction> action = std::nullopt,
                   std::chrono::milliseconds duration = kDefaultSnackDuration);
  void showSnack(const std::string& message, core::SnackType type,
                 std::chrono::milliseconds duration) override {
    show(message, type, std::nullopt, duration);
  }

  // Hides the bar if it is the one shown.
  void hide(uint64_t id);
  // The shown bar's action was pressed: the bar goes, then the action runs.
  void pressAction(uint64_t id);

  const std::optional<SnackBar>& current() const { return current_; }

 private:
  SnackSurface& surface_;
  platform::Timers& timers_;
  std::optional<SnackBar> current_;
  platform::TimerHandle hideTimer_;
  uint64_t nextId_ = 1;
  platform::LivenessToken alive_;
};

}  // namespace brimlode::shell
