#include "cloud/views/restore_pages.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "cloud/sync_service.h"
#include "cloud/views/restore_step_view.h"
#include "shell/app_services.h"

namespace brimlode::cloud::views {

void addRestoreStep(shell::views::ShellExtensions& extensions) {
  extensions.setupRestoreStep =
      [](shell::ScreenContext& context,
         std::function<void()> back) -> std::unique_ptr<shell::views::WidgetScreen> {
    // The root's sync access is the sync service itself.
    auto* sync =
        dynamic_cast<SyncService*>(&context.appServices()->get<shell::SyncServiceAccess>());
    if (sync == nullptr) throw std::logic_error("the restore step needs the sync service");
    return std::make_unique<RestoreStepView>(context, *sync, std::move(back));
  };
  extensions.themeCss.push_back(restoreStepCss);
}

}  // namespace brimlode::cloud::views
