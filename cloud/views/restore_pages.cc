/*
 * Hooks the restore step into the setup wizard: a factory that looks up the sync service when the
 * step is built, and the function that supplies the style of its provider icons.
 */
#include "cloud/views/restore_pages.h"

#include <memory>
#include <utility>

#include "cloud/views/cloud_account_pages.h"
#include "cloud/views/restore_step_view.h"

namespace brimlode::cloud::views {

void addRestoreStep(shell::views::ShellExtensions& extensions) {
  extensions.setupRestoreStep =
      [](shell::ScreenContext& context,
         std::function<void()> back) -> std::unique_ptr<shell::views::WidgetScreen> {
    return std::make_unique<RestoreStepView>(context, syncServiceOf(*context.appServices()),
                                             std::move(back));
  };
  extensions.themeCss.push_back(restoreStepCss);
}

}  // namespace brimlode::cloud::views
