#include "shell/views/window_shell.h"

namespace brimlode::shell::views {

WindowShell::WindowShell(Gtk::Window& window, const RouteTable& routes, platform::Timers& timers,
                         const EffectiveTheme* theme)
    : navigatorView_(window),
      snacks_(snackBarView_, timers),
      navigator_(navigatorView_, routes, ScreenServices{&snacks_, &dialogs_, &links_, theme}) {
  navigatorView_.setNavigator(&navigator_);
  snackBarView_.setHost(&snacks_);
  dialogs_.setNavigator(&navigator_);
  root_.add(navigatorView_);
  root_.add_overlay(snackBarView_);
  window.add(root_);
  root_.show();
  navigatorView_.show_all();
}

}  // namespace brimlode::shell::views
