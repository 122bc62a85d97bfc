#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge/update_dialog_state.h"
#include "bridge/update_service.h"
#include "platform/async/task.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::bridge::views {

struct UpdateDialogActions {
  std::function<void()> close;
  std::function<void()> download;
  std::function<void()> install;
};

// The content of "Update verfügbar": the new and the installed version, the release notes, and
// the update's steps: "Später" and "Herunterladen"; while downloading a progress bar with its
// percentage and no buttons; then "Abbrechen" and "Jetzt installieren (App wird beendet)"; a
// failure in the error colour.
class UpdateDialogPanel final : public Gtk::Box {
 public:
  // The texts come from the state; render() shows its steps.
  UpdateDialogPanel(const UpdateDialogState& state, UpdateDialogActions actions);

  void render(const UpdateDialogView& view);
  Gtk::Button& downloadButton() { return *downloadButton_; }
  Gtk::Button& installButton() { return *installButton_; }

 private:
  UpdateDialogActions actions_;
  Gtk::Box* progressRow_ = nullptr;
  Gtk::ProgressBar* progress_ = nullptr;
  Gtk::Label* percent_ = nullptr;
  Gtk::Label* downloaded_ = nullptr;
  Gtk::Label* error_ = nullptr;
  Gtk::Box* offerButtons_ = nullptr;
  Gtk::Box* installButtons_ = nullptr;
  Gtk::Button* downloadButton_ = nullptr;
  Gtk::Button* installButton_ = nullptr;
};

// The dialog over its state; it cannot be dismissed while the download runs.
class UpdateDialog final : public shell::views::WidgetScreen {
 public:
  UpdateDialog(shell::ScreenContext& context, UpdateInfo info, UpdateService& service);
  ~UpdateDialog() override { dispose(); }

  std::string typeName() const override { return "UpdateDialog"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }

  const UpdateDialogState& state() const { return *state_; }

 private:
  void render();

  shell::ScreenContext context_;
  // Shared with the running download or installation, which may outlast the dialog.
  std::shared_ptr<UpdateDialogState> state_;
  UpdateDialogPanel* panel_;
  platform::Subscription changes_;
  bool disposed_ = false;
};

// Opens the dialog over the context's screen; completes when it is closed.
platform::Task<void> showUpdateDialog(shell::ScreenContext context, UpdateInfo info,
                                      UpdateService& service);

}  // namespace brimlode::bridge::views
