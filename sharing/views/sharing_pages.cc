#include "sharing/views/sharing_pages.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "sharing/views/vault_sharing_view.h"
#include "shell/app_services.h"

namespace brimlode::sharing::views {

void addSharingPages(shell::views::ShellExtensions& extensions) {
  extensions.routePages.emplace_back(
      "/sharing", [](shell::ScreenContext& context, const std::any& argument) {
        const shell::AppServices& app = *context.appServices();
        // The root's sync access is the sync service itself; the screen needs its client.
        auto* sync = dynamic_cast<cloud::SyncService*>(&app.get<shell::SyncServiceAccess>());
        if (sync == nullptr) throw std::logic_error("the sharing page needs the sync service");
        std::optional<std::string> code;
        if (const auto* text = std::any_cast<std::string>(&argument); text && !text->empty()) {
          code = *text;
        }
        return std::make_unique<VaultSharingPage>(
            context, app.get<core::VaultService>(), *sync, app.get<platform::Preferences>(),
            app.get<platform::Clock>(), app.get<platform::Timers>(),
            app.get<core::SecureClipboard>(), std::move(code));
      });
}

}  // namespace brimlode::sharing::views
