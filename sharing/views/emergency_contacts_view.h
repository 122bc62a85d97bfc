#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/subscription.h"
#include "sharing/emergency_contacts_screen.h"
#include "sharing/views/emergency_dialogs.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// What the contacts page asks of its controller.
struct EmergencyContactsActions {
  std::function<void()> setUp;
  std::function<void()> editWaitHours;
  std::function<void(const nlohmann::json&)> remove;
  std::function<void()> add;
};

// The page "Notfall-Kontakte" drawn from the controller's view: a spinner, the error text, the
// set-up card, or the waiting time and the contacts; the floating "Kontakt" while a public key
// is known.
class EmergencyContactsPanel final : public Gtk::Overlay {
 public:
  explicit EmergencyContactsPanel(EmergencyContactsActions actions);
  void render(const EmergencyContactsView& view);
  Gtk::Button& addButton() { return *add_; }

 private:
  Gtk::Widget* setupCard();
  Gtk::Widget* content(const EmergencyContactsView& view);

  EmergencyContactsActions actions_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Button* add_;
};

// The page of the settings row "Notfall-Kontakte": the controller over the app's services, its
// dialogs on the window's navigator, and the panel. It loads when it is made.
class EmergencyContactsPage final : public shell::views::WidgetScreen {
 public:
  EmergencyContactsPage(shell::ScreenContext context, core::VaultService& vaults,
                        cloud::SyncService& sync, platform::Timers& timers,
                        platform::Preferences& preferences);
  std::string typeName() const override { return "EmergencyContactsScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }
  EmergencyContactsScreen& controller() { return *controller_; }

 private:
  NavigatorEmergencyContactsDialogs dialogs_;
  std::unique_ptr<EmergencyContactsScreen> controller_;
  EmergencyContactsPanel* panel_;
  platform::Subscription watching_;
};

}  // namespace brimlode::sharing::views
