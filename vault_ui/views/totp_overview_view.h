/*
 * Declares the page that ties a controller it owns to a widget tree built in its constructor. The
 * accessors hand out parts of that tree and expect build() to have filled in the pointers.
 */
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <optional>
#include <vector>

#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/totp_overview_screen.h"
#include "vault_ui/views/totp_code_tile.h"

namespace brimlode::vault_ui::views {

// The home's "OTP" page: the title "Einmalpasswörter" with the count, then the code tiles in a
// scrolled column at most 600 wide, or "Keine OTP-Codes" with its hint.
class TotpOverviewView final : public shell::views::WidgetScreen {
 public:
  TotpOverviewView(shell::ScreenContext& context, core::VaultService& service,
                   core::SecureClipboard& clipboard, const platform::Clock& clock,
                   platform::Timers& timers);
  ~TotpOverviewView() override;

  std::string typeName() const override { return "TotpOverviewScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }
  void setPageVisible(bool visible) override;

  TotpOverviewScreen& controller() { return *controller_; }
  Gtk::Label& countLabel() { return *count_; }
  bool emptyShown() const;
  // The pointers hold until the next rebuild, which replaces the tiles; do not keep them across a
  // refresh.
  const std::vector<TotpCodeTile*>& tiles() const { return tiles_; }

 private:
  Gtk::Widget* build();
  Gtk::Widget* buildEmptyState();
  void scheduleRefresh();
  void refresh();
  void rebuildTiles();

  std::optional<TotpOverviewScreen> controller_;
  // Declared after controller_, so it is destroyed first and the listener goes before the state it
  // watches.
  platform::Subscription stateWatch_;
  sigc::connection pendingRefresh_;
  Gtk::Widget* root_ = nullptr;
  Gtk::Label* count_ = nullptr;
  Gtk::Stack* area_ = nullptr;
  Gtk::Box* list_ = nullptr;
  std::vector<TotpCodeTile*> tiles_;
  // The entries the tiles were built from, kept as copies so that refresh() can tell whether the
  // tiles still fit.
  std::vector<core::VaultEntry> shownEntries_;
  bool built_ = false;
};

}  // namespace brimlode::vault_ui::views
