#pragma once

#include <gtkmm/box.h>
#include <gtkmm/progressbar.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/subscription.h"
#include "sharing/recovery_status_screen.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// What the tab shows of its controller.
struct RecoveryStatusModel {
  std::string status = "intro";
  std::optional<std::string> notice{};
  std::optional<int64_t> waitHours{};
  std::optional<std::string> expiresAt{};  // a date-time text
};

// The tab "Notfall": the info card "Notfall-Wiederherstellung" with the notice below it, then by
// the status "Recovery starten", the pending card with a running progress bar, or the end card.
class RecoveryStatusPanel final : public Gtk::Box {
 public:
  explicit RecoveryStatusPanel(std::function<void()> start);
  ~RecoveryStatusPanel() override { pulse_.disconnect(); }
  void render(const RecoveryStatusModel& model);

 private:
  Gtk::Widget* pendingCard(const RecoveryStatusModel& model);

  std::function<void()> start_;
  Gtk::Box* status_;
  Gtk::ProgressBar* progress_ = nullptr;
  sigc::connection pulse_;
};

// The tab's screen: the controller with a service of its own, without an access token while
// the vault is locked. Going cancels the poll timer and closes the service.
class RecoveryStatusView final : public shell::views::WidgetScreen {
 public:
  RecoveryStatusView(shell::ScreenContext context, platform::Timers& timers,
                     std::unique_ptr<EmergencyService> service,
                     std::optional<std::string> token = std::nullopt);
  std::string typeName() const override { return "RecoveryStatusView"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }
  RecoveryStatusScreen& controller() { return *controller_; }

 private:
  std::unique_ptr<RecoveryStatusScreen> controller_;
  RecoveryStatusPanel* panel_;
  platform::Subscription watching_;
};

}  // namespace brimlode::sharing::views
