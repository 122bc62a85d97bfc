#pragma once

#include <gtkmm/box.h>

#include <functional>

#include "core/service/vault_service.h"
#include "data_tools/breach_check_screen.h"
#include "platform/async/timers.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::data_tools::views {

// What the breach check's page asks of its controller.
struct BreachCheckActions {
  std::function<void()> start;
  std::function<void()> cancel;
  std::function<void(const BreachResultTile&)> changePassword;
};

// The page "Passwort-Prüfung" drawn from the controller's view: the header card with its
// buttons, the progress bar, the error box and the idle text, "Alles sicher!" or the results.
class BreachCheckPanel final : public Gtk::Box {
 public:
  explicit BreachCheckPanel(BreachCheckActions actions);

  void render(const BreachCheckView& view);

 private:
  Gtk::Widget* headerCard(const BreachCheckView& view);
  Gtk::Widget* resultTile(const BreachResultTile& tile);
  Gtk::Widget* mainArea(const BreachCheckView& view);

  BreachCheckActions actions_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 12};
};

// The route "/breach-check": the controller and its panel; closing the page cancels a running
// check.
class BreachCheckPage final : public shell::views::WidgetScreen {
 public:
  BreachCheckPage(shell::ScreenContext context, core::VaultService& vaultService,
                  platform::Timers& timers, BreachCheckSettings settings = {});

  std::string typeName() const override { return "BreachCheckScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }
  BreachCheckScreen& controller() { return controller_; }

 private:
  BreachCheckScreen controller_;
  BreachCheckPanel* panel_;
  platform::Subscription watching_;
};

}  // namespace brimlode::data_tools::views
