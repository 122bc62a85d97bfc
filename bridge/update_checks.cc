/*
 * Runs the update check in two forms that share UpdateService::checkForUpdate and the dialog
 * callback: a silent one governed by a preference, and one that reports its outcome. Both look at
 * the screen again after awaiting the answer, because it may have gone away meanwhile. The
 * services are held by reference across the suspension and must outlive the task.
 */
#include "bridge/update_checks.h"

#include <chrono>
#include <exception>

#include "shell/snack_bar_host.h"

namespace brimlode::bridge {
namespace {

constexpr std::chrono::milliseconds kNoticeDuration{4'000};

}  // namespace

platform::Task<void> autoCheckForUpdates(shell::ScreenContext context,
                                         platform::Preferences& preferences,
                                         const platform::Clock& clock, UpdateService& service,
                                         ShowUpdateDialog showDialog) {
  std::optional<UpdateInfo> info;
  try {
    // A preference that was never stored counts as switched on.
    if (!preferences.getBool(kAutoUpdateCheckKey).value_or(true)) co_return;
    info = co_await service.checkForUpdate();
    // checkForUpdate turns its own failures into an empty result, so the time is noted even when
    // the server gave no usable answer.
    preferences.setInt(kLastUpdateCheckKey, clock.nowMs());
  } catch (const std::exception&) {
    co_return;
  }
  if (info && info->available && context.shown()) co_await showDialog(context, *info);
}

platform::Task<void> checkForUpdatesManually(shell::ScreenContext context, UpdateService& service,
                                             ShowUpdateDialog showDialog) {
  std::optional<UpdateInfo> info = co_await service.checkForUpdate();
  if (!context.shown()) co_return;
  if (info && info->available) {
    co_await showDialog(context, *info);
    co_return;
  }
  shell::SnackBarHost* snacks = context.snackHost();
  if (snacks == nullptr) co_return;
  // An empty result covers more than a failed connection: a status other than 200 or an answer
  // without a version ends here too.
  if (!info) {
    snacks->show("Update-Server nicht erreichbar", core::SnackType::error, std::nullopt,
                 kNoticeDuration);
  } else {
    snacks->show("Brimlode ist aktuell (" + info->currentVersion + ")", core::SnackType::info,
                 std::nullopt, kNoticeDuration);
  }
}

}  // namespace brimlode::bridge
