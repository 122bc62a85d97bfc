/*
 * Ties the navigator, the notification bar and the dialogs to their views and puts the resulting
 * stack into a host container.
 */
#include "shell/views/window_shell.h"

namespace brimlode::shell::views {

WindowShell::WindowShell(Gtk::Window& window, const RouteTable& routes, platform::Timers& timers,
                         const EffectiveTheme* theme, const AppServices* app)
    : WindowShell(window, window, routes, timers, theme, app) {}

WindowShell::WindowShell(Gtk::Window& window, Gtk::Container& host, const RouteTable& routes,
                         platform::Timers& timers, const EffectiveTheme* theme,
                         const AppServices* app)
    : navigatorView_(window),
      snacks_(snackBarView_, timers),
      navigator_(navigatorView_, routes, ScreenServices{&snacks_, &dialogs_, &links_, theme, app}) {
  // The views and dialogs_ are constructed before navigator_, which takes pointers to them, so
  // their way back to it is set here.
  navigatorView_.setNavigator(&navigator_);
  snackBarView_.setHost(&snacks_);
  dialogs_.setNavigator(&navigator_);
  root_.add(navigatorView_);
  root_.add_overlay(snackBarView_);
  host.add(root_);
  // show() covers root_ alone and show_all() the navigator's part; the bar is not shown here.
  root_.show();
  navigatorView_.show_all();
}

}  // namespace brimlode::shell::views
