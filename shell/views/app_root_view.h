#pragma once

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <optional>

#include "platform/async/task.h"
#include "shell/app_root.h"
#include "shell/effective_theme.h"
#include "shell/platform_brightness.h"
#include "shell/route_table.h"
#include "shell/views/start_screen_view.h"
#include "shell/views/theme_provider.h"
#include "shell/views/window_shell.h"

namespace brimlode::shell::views {

// The root on the screen: the theme of the theme settings in force on the window's screen (a
// change repaints at once), the window's shell with its navigator over the route table, the
// root's lock handling and activity hook, and the start screen as the first route.
class AppRootView {
 public:
  // `window` is the toplevel the root is shown in; the root's widget is `widget()`, for the
  // caller to install. Everything given must outlive the root. The navigation observer (the crash
  // reporter's) hears the start screen's route too.
  AppRootView(Gtk::Window& window, const AppServices& services, PlatformBrightness& brightness,
              const RouteTable& routes, StartPageFactories pages,
              NavigationListener navigationObserver = {});
  AppRootView(const AppRootView&) = delete;
  AppRootView& operator=(const AppRootView&) = delete;

  Gtk::Widget& widget() { return box_; }
  AppRoot& root() { return *root_; }
  WindowShell& shell() { return *shell_; }
  const EffectiveTheme& theme() const { return theme_; }
  StartScreenView& startScreen();

 private:
  Gtk::Box box_;
  EffectiveTheme theme_;
  ThemeProvider provider_;
  std::optional<WindowShell> shell_;
  std::optional<AppRoot> root_;
  std::optional<platform::Task<Navigator::Result>> start_;
};

}  // namespace brimlode::shell::views
