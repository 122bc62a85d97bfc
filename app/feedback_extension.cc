#include "app/feedback_extension.h"

#include <memory>
#include <stdexcept>

#include "cloud/cloud_feedback.h"
#include "cloud/sync_service.h"
#include "shell/views/feedback_screen_view.h"

namespace brimlode::app {

void addCloudFeedback(shell::views::ShellExtensions& extensions) {
  extensions.routePages.emplace_back("/feedback", [](shell::ScreenContext& context,
                                                     const std::any&) {
    // The root's sync access is the sync service itself; the page needs its cloud client,
    // which lives as long as the service.
    auto* sync =
        dynamic_cast<cloud::SyncService*>(&context.appServices()->get<shell::SyncServiceAccess>());
    if (sync == nullptr) throw std::logic_error("the feedback page needs the sync service");
    static cloud::CloudApiFeedback feedback(sync->cloudApiClient());
    return std::make_unique<shell::views::FeedbackPage>(context, feedback);
  });
}

}  // namespace brimlode::app
