#pragma once

#include <functional>
#include <optional>
#include <string>

#include "bridge/update_service.h"
#include "platform/async/task.h"
#include "shell/screen_state.h"

namespace brimlode::bridge {

// What the dialog shows of the update's steps.
struct UpdateDialogView {
  bool downloading = false;
  bool downloaded = false;
  // The installer is being started; a second start is refused meanwhile.
  bool installing = false;
  double progress = 0;
  // E.g. "42 %".
  std::string percentText{};
  // "Fehler: " + the failure's text; none without one.
  std::optional<std::string> errorText{};
};

// The update dialog's state and its two actions: download, then install.
class UpdateDialogState {
 public:
  UpdateDialogState(UpdateInfo info, UpdateService& service)
      : info_(std::move(info)), service_(service) {}

  const UpdateInfo& info() const { return info_; }
  bool downloading() const { return downloading_; }
  bool downloaded() const { return installer_.has_value(); }
  bool installing() const { return installing_; }
  double progress() const { return progress_; }
  const std::optional<std::string>& error() const { return error_; }

  std::string versionText() const { return "Version " + info_.latestVersion + " ist verfügbar."; }
  std::string currentVersionText() const { return "Aktuelle Version: " + info_.currentVersion; }
  // The progress rounded to a whole percentage, e.g. "42 %".
  std::string percentText() const;
  std::optional<std::string> errorText() const;
  UpdateDialogView view() const {
    return {downloading(), downloaded(), installing_, progress_, percentText(), errorText()};
  }
  // No dismissing while the download runs.
  bool closable() const { return !downloading_; }

  platform::Task<void> download();
  platform::Task<void> install();

  // Called by the view when the dialog goes away: later progress changes nothing.
  void close() { shown_ = false; }
  shell::ScreenState& state() { return state_; }

  static constexpr const char* kDownloadedText = "Download abgeschlossen — Installer bereit.";

 private:
  UpdateInfo info_;
  UpdateService& service_;
  shell::ScreenState state_;
  bool shown_ = true;
  bool downloading_ = false;
  bool installing_ = false;
  double progress_ = 0;
  std::optional<std::string> error_;
  std::optional<DownloadedInstaller> installer_;
};

}  // namespace brimlode::bridge
