#include "shell/views/shell_pages.h"

#include "shell/views/unlock_screen_view.h"

namespace brimlode::shell::views {

void addShellPages(ShellExtensions& extensions) {
  std::vector<ForgotPasswordTab> tabs = extensions.forgotPasswordTabs;
  extensions.startPages.unlock = [tabs](ScreenContext& context) -> std::unique_ptr<WidgetScreen> {
    return std::make_unique<UnlockScreenView>(context, tabs);
  };
  extensions.routePages.emplace_back(
      "/unlock", [tabs](ScreenContext& context, const std::any&) -> std::unique_ptr<RouteScreen> {
        return std::make_unique<UnlockScreenView>(context, tabs);
      });
}

}  // namespace brimlode::shell::views
