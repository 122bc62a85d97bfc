#include "app/app_objects.h"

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
      sync(preferences, timers),
      theme(preferences),
      review(preferences, clock, reviewDialog),
      services{vault,     biometric,   sync,  theme,  lockout,  unlockSession,
               clipboard, preferences, clock, timers, lifecycle} {}

}  // namespace brimlode::app
