#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/subscription.h"
#include "sharing/emergency_invitations_screen.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// What the invitations page shows of its controller.
struct EmergencyInvitationsModel {
  bool loading = true;
  bool offline = false;
  std::optional<std::string> error{};
  std::vector<std::string> owners{};
};

// The page "Notfall-Einladungen": a spinner; the offline view (an icon, the error text or
// "Netzwerkfehler", "Erneut versuchen"); the error text; "Keine offenen Einladungen."; or one row
// per invitation with the e-mail of the user who sent it.
class EmergencyInvitationsPanel final : public Gtk::Box {
 public:
  explicit EmergencyInvitationsPanel(std::function<void()> retry);
  void render(const EmergencyInvitationsModel& model);

 private:
  std::function<void()> retry_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 8};
};

// The page of the settings row "Notfall-Einladungen"; it loads when it is made.
class EmergencyInvitationsPage final : public shell::views::WidgetScreen {
 public:
  EmergencyInvitationsPage(shell::ScreenContext context,
                           std::unique_ptr<EmergencyInvitationsSource> source);
  std::string typeName() const override { return "EmergencyInvitationsView"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }
  EmergencyInvitationsScreen& controller() { return *controller_; }

 private:
  std::unique_ptr<EmergencyInvitationsScreen> controller_;
  EmergencyInvitationsPanel* panel_;
  platform::Subscription watching_;
};

}  // namespace brimlode::sharing::views
