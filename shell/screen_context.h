#pragma once

#include <functional>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"

namespace brimlode::shell {

struct AppServices;
class ConfirmationDialogs;
class EffectiveTheme;
class LinkOpener;
class Navigator;
class Route;
class SnackBarHost;

// The window's parts that every screen shares.
struct ScreenServices {
  SnackBarHost* snacks = nullptr;
  ConfirmationDialogs* dialogs = nullptr;
  LinkOpener* links = nullptr;
  const EffectiveTheme* theme = nullptr;
  // The root's services, looked up by type: `context.appServices()->get<core::VaultService>()`.
  const AppServices* app = nullptr;
};

// What a screen's controller gets instead of widgets: its own liveness and the window's bar,
// navigator, dialogs and link opener. Once the screen is gone every part answers nothing, so a
// late step of a flow cannot show anything on its behalf; a flow that must report after its
// screen went takes the window's bar host before it waits.
class ScreenContext {
 public:
  ScreenContext(platform::WeakLivenessToken alive, Navigator* navigator, Route* route,
                ScreenServices services)
      : alive_(std::move(alive)), navigator_(navigator), route_(route), services_(services) {}

  platform::WeakLivenessToken liveness() const { return alive_; }
  // The same parts for a part of the screen that goes before the screen does (a page of the
  // start screen): `alive` must not outlive this context's own liveness.
  ScreenContext forPart(platform::WeakLivenessToken alive) const {
    return ScreenContext(std::move(alive), navigator_, route_, services_);
  }
  bool shown() const { return alive_.alive(); }

  SnackBarHost* snackHost() const { return shown() ? services_.snacks : nullptr; }
  Navigator* navigator() const { return shown() ? navigator_ : nullptr; }
  ConfirmationDialogs* dialogs() const { return shown() ? services_.dialogs : nullptr; }
  LinkOpener* linkOpener() const { return shown() ? services_.links : nullptr; }
  const EffectiveTheme* theme() const { return services_.theme; }
  const AppServices* appServices() const { return services_.app; }

  // Whether the screen's page is the uppermost page: no other page lies above it (a dialog or a
  // sheet may). False once the screen is gone.
  bool isTopPage() const;

  // While a dialog is busy it is made not dismissible: Escape, a click outside and back
  // navigation then leave it open.
  void setDismissible(bool dismissible);
  // The question asked before the screen's route is dismissed (Route::setPopGuard).
  void setPopGuard(std::function<platform::Task<bool>()> guard);

 private:
  platform::WeakLivenessToken alive_;
  Navigator* navigator_;
  Route* route_;
  ScreenServices services_;
};

}  // namespace brimlode::shell
