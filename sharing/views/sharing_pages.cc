/*
 * Registers the sharing and emergency screens with the shell. Registration just stores builders:
 * the services are looked up in the app's registry when a page or tab is opened, so they need not
 * exist before that. The route "/sharing" is built by the shell from its argument, the two
 * settings entries push their pages through the navigator, and the recovery tab is built in place.
 * The builders share the helpers below for the sync client and for a fresh emergency service.
 */
#include "sharing/views/sharing_pages.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/async/spawn.h"
#include "sharing/views/emergency_contacts_view.h"
#include "sharing/views/emergency_invitations_view.h"
#include "sharing/views/recovery_status_view.h"
#include "sharing/views/vault_sharing_view.h"
#include "shell/app_services.h"
#include "shell/navigator.h"

namespace brimlode::sharing::views {

namespace {

// The root's sync access is the sync service itself; the pages need its client.
cloud::SyncService& syncServiceOf(const shell::AppServices& app) {
  // The registry hands out the access interface, so the concrete service has to be found by a
  // cast. Another implementation behind it ends in the exception below when a page is built, not
  // at registration.
  auto* sync = dynamic_cast<cloud::SyncService*>(&app.get<shell::SyncServiceAccess>());
  if (sync == nullptr) throw std::logic_error("the sharing pages need the sync service");
  return *sync;
}

// Each call makes a new service, which its caller owns, so closing it with one page does not touch
// another.
std::unique_ptr<EmergencyService> newEmergencyService(const shell::AppServices& app) {
  return EmergencyService::create(syncServiceOf(app).cloudApiClient().endpoint(),
                                  app.get<platform::Timers>(), app.get<platform::Preferences>());
}

// Opens a page over the one of the context (the settings page).
void openPage(const shell::ScreenContext& page, shell::RouteBuilder build) {
  // Without a navigator there is nothing to push onto, and the request is dropped silently.
  if (shell::Navigator* navigator = page.navigator()) {
    platform::spawn(
        navigator->push(shell::RouteKind::page, shell::RouteSettings{}, std::move(build)));
  }
}

}  // namespace

void addSharingPages(shell::views::ShellExtensions& extensions) {
  extensions.routePages.emplace_back(
      "/sharing", [](shell::ScreenContext& context, const std::any& argument) {
        const shell::AppServices& app = *context.appServices();
        std::optional<std::string> code;
        // The pointer form of any_cast gives null instead of throwing when the argument is empty
        // or holds another type. Those cases and an empty text all leave the code unset, so the
        // page opens as if without an invitation.
        if (const auto* text = std::any_cast<std::string>(&argument); text && !text->empty()) {
          code = *text;
        }
        return std::make_unique<VaultSharingPage>(
            context, app.get<core::VaultService>(), syncServiceOf(app),
            app.get<platform::Preferences>(), app.get<platform::Clock>(),
            app.get<platform::Timers>(), app.get<core::SecureClipboard>(), std::move(code));
      });
  extensions.emergencySettings.openContacts = [](shell::ScreenContext& page) {
    openPage(page, [](shell::ScreenContext& context) {
      const shell::AppServices& app = *context.appServices();
      return std::make_unique<EmergencyContactsPage>(
          context, app.get<core::VaultService>(), syncServiceOf(app), app.get<platform::Timers>(),
          app.get<platform::Preferences>());
    });
  };
  extensions.emergencySettings.openInvitations = [](shell::ScreenContext& page) {
    openPage(page, [](shell::ScreenContext& context) {
      const shell::AppServices& app = *context.appServices();
      cloud::SyncService& sync = syncServiceOf(app);
      // The access token comes from a callback and is not read while the page is built. The
      // callback keeps a reference to the sync service, which therefore has to outlive the page.
      return std::make_unique<EmergencyInvitationsPage>(
          context, std::make_unique<CloudEmergencyInvitations>(
                       newEmergencyService(app), [&sync] { return emergencyAccessToken(sync); }));
    });
  };
  // Locked, the program holds no access token, so the tab gets none.
  extensions.forgotPasswordTabs.push_back(
      {.title = "Notfall", .build = [](shell::ScreenContext& context) {
         const shell::AppServices& app = *context.appServices();
         return std::make_unique<RecoveryStatusView>(context, app.get<platform::Timers>(),
                                                     newEmergencyService(app));
       }});
}

}  // namespace brimlode::sharing::views
