/*
 * Registers the factory for "/sync", which builds the sync page from the app services of the
 * context it is called with.
 */
#include "cloud/views/cloud_pages.h"

#include <memory>
#include <stdexcept>

#include "shell/app_services.h"

namespace brimlode::cloud::views {

void addCloudPages(shell::views::ShellExtensions& extensions, CloudLoginCardHook loginCard) {
  extensions.routePages.emplace_back(
      "/sync",
      [loginCard = std::move(loginCard)](shell::ScreenContext& context,
                                         const std::any&) -> std::unique_ptr<shell::RouteScreen> {
        const shell::AppServices& app = *context.appServices();
        // The root's sync access is the sync service itself.
        auto* sync = dynamic_cast<SyncService*>(&app.get<shell::SyncServiceAccess>());
        // A root with a different sync access fails here with a clear message, before a page is
        // built on a null pointer.
        if (sync == nullptr) throw std::logic_error("the sync page needs the sync service");
        return std::make_unique<SyncSettingsPage>(context, *sync, app.get<core::VaultService>(),
                                                  app.get<platform::Timers>(), loginCard);
      });
}

}  // namespace brimlode::cloud::views
