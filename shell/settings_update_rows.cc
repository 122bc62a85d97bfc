/*
 * Registers the updater's two rows on the settings page: one starts a manual check, the other
 * switches the automatic check on or off. Both rows share one InfoSectionState, which their
 * closures read anew when the page asks for a value. The coroutines therefore change that state
 * first and then call rerender() to make the change visible. The state is filled from the stored
 * preference once, when the rows are registered.
 */
#include "shell/settings_update_rows.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/async/spawn.h"

namespace brimlode::shell {
namespace {

// The page's own state of the two rows; it lives as long as the rows.
struct InfoSectionState {
  bool autoUpdateCheck = true;
  bool checkingForUpdate = false;
};

// The parameters are taken by value, because the coroutine may still be suspended in the check
// after the row's closures are gone.
platform::Task<void> checkForUpdates(ScreenContext page, std::function<void()> rerender,
                                     std::shared_ptr<InfoSectionState> info,
                                     ManualUpdateCheck check) {
  info->checkingForUpdate = true;
  rerender();
  // The exception is held back until the flag is cleared; otherwise a failed check would leave the
  // subtitle at "Prüfe…" and the row would ignore further taps.
  std::exception_ptr failure;
  try {
    co_await check(page);
  } catch (...) {
    failure = std::current_exception();
  }
  info->checkingForUpdate = false;
  rerender();
  if (failure) std::rethrow_exception(failure);
}

platform::Task<void> setAutoUpdateCheck(platform::Preferences& preferences,
                                        std::function<void()> rerender,
                                        std::shared_ptr<InfoSectionState> info, bool on) {
  const bool before = info->autoUpdateCheck;
  // The new value shows before it is stored. If storing a change from true to false throws,
  // `before` puts true back and the error leaves the coroutine.
  info->autoUpdateCheck = on;
  rerender();
  try {
    preferences.setBool(kAutoUpdateCheckKey, on);
  } catch (...) {
    // Not stored: the switch must not claim otherwise.
    info->autoUpdateCheck = before;
    rerender();
    throw;
  }
  co_return;
}

}  // namespace

SettingsRowRegistration settingsUpdateRows(ManualUpdateCheck check) {
  return [check = std::move(check)](SettingsScreen& page, SettingsRows& rows) {
    auto info = std::make_shared<InfoSectionState>();
    platform::Preferences& preferences = page.services().preferences;
    try {
      info->autoUpdateCheck = preferences.getBool(kAutoUpdateCheckKey).value_or(true);
    } catch (...) {
      // An unreadable value leaves the default.
    }
    rows.add({.place = SettingsRowPlace::checkForUpdates,
              .iconName = "software-update-available-symbolic",
              .title = "Auf Updates prüfen",
              .subtitle =
                  [info] {
                    return info->checkingForUpdate ? "Prüfe…" : "Manuell nach neuer Version suchen";
                  },
              .activate =
                  [&page, info, check] {
                    // Without the flag test, the first of two overlapping checks to end would
                    // clear "Prüfe…" while the other still ran.
                    if (info->checkingForUpdate || !page.shown()) return;
                    platform::spawn(checkForUpdates(page.context(), page.rerender(), info, check));
                  }});
    rows.add({.place = SettingsRowPlace::autoUpdateCheck,
              .iconName = "preferences-system-time-symbolic",
              .title = "Automatisch nach Updates suchen",
              .subtitle = [] { return "Beim App-Start prüfen"; },
              .switchRow = SettingsRow::Switch{.value = [info] { return info->autoUpdateCheck; },
                                               .toggle =
                                                   [&page, &preferences, info](bool on) {
                                                     platform::spawn(setAutoUpdateCheck(
                                                         preferences, page.rerender(), info, on));
                                                   }}});
  };
}

}  // namespace brimlode::shell
