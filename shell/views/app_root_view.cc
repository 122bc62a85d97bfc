#include "shell/views/app_root_view.h"

namespace brimlode::shell::views {

AppRootView::AppRootView(Gtk::Window& window, const AppServices& services,
                         PlatformBrightness& brightness, const RouteTable& routes,
                         StartPageFactories pages, NavigationListener navigationObserver)
    : theme_(services.theme, brightness), provider_(theme_, window.get_screen()) {
  shell_.emplace(window, box_, routes, services.timers, &theme_, &services);
  root_.emplace(services, shell_->navigator());
  if (navigationObserver) root_->setNavigationObserver(std::move(navigationObserver));
  start_.emplace(shell_->navigator().push(
      RouteKind::page, {}, [&services, pages = std::move(pages)](ScreenContext& context) {
        return std::make_unique<StartScreenView>(context, services, pages);
      }));
  box_.show();
}

StartScreenView& AppRootView::startScreen() {
  return dynamic_cast<StartScreenView&>(*shell_->navigator().at(0).screen());
}

}  // namespace brimlode::shell::views
