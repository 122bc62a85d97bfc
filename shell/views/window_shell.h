#pragma once

#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include "platform/async/timers.h"
#include "shell/effective_theme.h"
#include "shell/gio_link_opener.h"
#include "shell/navigator.h"
#include "shell/route_table.h"
#include "shell/snack_bar_host.h"
#include "shell/views/confirmation_dialog_view.h"
#include "shell/views/navigator_view.h"
#include "shell/views/snack_bar_view.h"

namespace brimlode::shell::views {

// What the window holds for every screen: the navigator with its view, the one notification bar
// floating above all routes, the confirmations and the link opener.
class WindowShell {
 public:
  // The shell fills the window.
  WindowShell(Gtk::Window& window, const RouteTable& routes, platform::Timers& timers,
              const EffectiveTheme* theme, const AppServices* app = nullptr);
  // The shell is the widget `host` holds; `window` is the toplevel it is shown in, whose keys it
  // hears.
  WindowShell(Gtk::Window& window, Gtk::Container& host, const RouteTable& routes,
              platform::Timers& timers, const EffectiveTheme* theme, const AppServices* app);
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;

  Gtk::Widget& widget() { return root_; }
  Navigator& navigator() { return navigator_; }
  SnackBarHost& snacks() { return snacks_; }
  ConfirmationDialogs& dialogs() { return dialogs_; }
  NavigatorView& navigatorView() { return navigatorView_; }
  SnackBarView& snackBarView() { return snackBarView_; }

 private:
  Gtk::Overlay root_;
  NavigatorView navigatorView_;
  SnackBarView snackBarView_;
  SnackBarHost snacks_;
  NavigatorConfirmationDialogs dialogs_;
  GioLinkOpener links_;
  Navigator navigator_;
};

}  // namespace brimlode::shell::views
