#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>

#include "core/service/vault_service.h"
#include "data_tools/security_health_screen.h"
#include "data_tools/views/health_section_card.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::data_tools::views {

// The page "Sicherheitsstatus" drawn from what its controller shows: a progress indicator, the
// empty state, or the summary card and the section cards in a list.
class SecurityHealthView final : public Gtk::Box {
 public:
  explicit SecurityHealthView(HealthSectionCard::Open open);

  void render(const HealthScreenView& view);

 private:
  Gtk::Widget* summaryCard(const HealthSummary& summary);

  HealthSectionCard::Open open_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 12};
};

// The route "/security-health": the controller and its view.
class SecurityHealthPage final : public shell::views::WidgetScreen {
 public:
  SecurityHealthPage(shell::ScreenContext context, core::VaultService& vaultService);

  std::string typeName() const override { return "SecurityHealthScreen"; }
  void dispose() override { watching_ = {}; }
  Gtk::Widget& widget() override { return *view_; }
  SecurityHealthScreen& controller() { return controller_; }

 private:
  SecurityHealthScreen controller_;
  SecurityHealthView* view_;
  platform::Subscription watching_;
};

}  // namespace brimlode::data_tools::views
