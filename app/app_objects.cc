#include "app/app_objects.h"

#include "sharing/pending_invitations.h"
#include "shell/crash_reporter.h"

namespace brimlode::app {

AppObjects::AppObjects()
    : preferences(platform::Preferences::shared()),
      clock(platform::systemClock()),
      timers(platform::systemTimers()),
      clipboard(systemClipboard, timers),
      vault(core::VaultServiceDependencies{.clipboard = clipboard,
                                           .autofill = autofill,
                                           .timers = timers,
                                           .preferences = preferences,
                                           .secureStorage = &secureStorage}),
      biometric(localAuthentication, secureStorage, clock),
      lockout(secureStorage, clock, timers),
      unlockSession(vault),
      sync(preferences, timers, clock, secureStorage),
      theme(preferences),
      review(preferences, clock, reviewDialog),
      services{vault,
               biometric,
               sync,
               theme,
               lockout,
               unlockSession,
               clipboard,
               preferences,
               clock,
               timers,
               shell::CrashReporter::instance(),
               lifecycle} {
  sync.useLinkOpener(links);
  sync.setInvitationRefresh([this] { return sharing::refreshPendingInvitations(sync); });
}

}  // namespace brimlode::app
