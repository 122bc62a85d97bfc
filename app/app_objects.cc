/*
 * Wires the program's services to each other by reference, then adds the links that need finished
 * objects. Members are built in the order the header declares them, whatever the initializer list
 * says, so each may use only those declared above it: firmVaults asks sync for its client and must
 * come after it.
 */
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
      firmVaults(vault, sync.cloudApiClient(),
                 [this] {
                   // Worked out at each call, so a later change of provider counts: true only with
                   // pellix active and a backend present.
                   return sync.activeProvider() == core::SyncProvider::pellix &&
                          sync.backend() != nullptr;
                 }),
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
               lifecycle,
               &firmVaults} {
  sync.useLinkOpener(links);
  sync.setInvitationRefresh([this] { return sharing::refreshPendingInvitations(sync); });
  // The vault service passed in goes unused, because firmVaults was already built over the same
  // vault.
  sync.setFirmVaultReconciliation([this](core::VaultService&) { return firmVaults.reconcile(); });
}

}  // namespace brimlode::app
