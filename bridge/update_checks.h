#pragma once

#include <functional>

#include "bridge/update_service.h"
#include "platform/async/task.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "shell/screen_context.h"
#include "shell/settings_update_rows.h"

namespace brimlode::bridge {

using shell::kAutoUpdateCheckKey;
inline constexpr char kLastUpdateCheckKey[] = "last_update_check";

// Opens the update dialog for the offer and completes when it is closed.
using ShowUpdateDialog =
    std::function<platform::Task<void>(const shell::ScreenContext& context, UpdateInfo info)>;

// The check of the home screen's start tasks: unless switched off, it asks, notes the time and
// offers an update while the screen is still shown. Every failure is ignored.
platform::Task<void> autoCheckForUpdates(shell::ScreenContext context,
                                         platform::Preferences& preferences,
                                         const platform::Clock& clock, UpdateService& service,
                                         ShowUpdateDialog showDialog);

// The settings tile's check: an offer, or a notification of what came of it.
platform::Task<void> checkForUpdatesManually(shell::ScreenContext context, UpdateService& service,
                                             ShowUpdateDialog showDialog);

}  // namespace brimlode::bridge
