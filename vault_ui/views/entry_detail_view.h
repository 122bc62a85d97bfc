#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/clock.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/entry_detail_screen.h"
#include "vault_ui/views/delete_by_title_dialog.h"
#include "vault_ui/views/detail_rows.h"
#include "vault_ui/views/icon_action_button.h"
#include "vault_ui/views/password_display.h"

namespace brimlode::vault_ui::views {

// The services the detail page works with.
struct EntryDetailServices {
  core::VaultService& vault;
  core::SecureClipboard& clipboard;
  const platform::Clock& clock;
  platform::Timers& timers;
};

// "/entry/detail" on the screen: the title bar with the favourite star, "Bearbeiten" and the
// menu with "Löschen", and the entry's parts in a scrolled column at most 600 wide, or "Eintrag
// nicht gefunden". A changed entry is drawn anew; the code card and the copy buttons follow the
// controller every second and after each copy.
class EntryDetailView final : public shell::views::WidgetScreen {
 public:
  EntryDetailView(shell::ScreenContext& context, EntryDetailServices services, std::string entryId);
  ~EntryDetailView() override;

  std::string typeName() const override { return "EntryDetailScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }

  EntryDetailScreen& controller() { return *controller_; }
  Gtk::Label& titleLabel() { return *title_; }
  IconActionButton& favoriteButton() { return *favorite_; }
  Gtk::Box& body() { return *body_; }
  Gtk::Popover& menu() { return *menu_; }
  TotpCodeCard* totpCard() const { return totpCard_; }
  PasswordDisplay* passwordDisplay() const { return password_; }
  const std::vector<CopyFieldRow*>& copyRows() const { return copyRows_; }

 private:
  Gtk::Widget* build();
  void scheduleRefresh();
  void refresh();
  void rebuildBody();
  void addCopyRow(const std::string& label, const std::optional<std::string>& value,
                  const char* icon);

  std::optional<NavigatorDeleteConfirmation> confirmation_;
  std::optional<EntryDetailScreen> controller_;
  EntryDetailServices services_;
  platform::Subscription stateWatch_;
  sigc::connection pendingRefresh_;

  Gtk::Widget* root_ = nullptr;
  Gtk::Label* title_ = nullptr;
  IconActionButton* favorite_ = nullptr;
  IconActionButton* edit_ = nullptr;
  Gtk::MenuButton* menuButton_ = nullptr;
  std::unique_ptr<Gtk::Popover> menu_;
  Gtk::Box* body_ = nullptr;
  TotpCodeCard* totpCard_ = nullptr;
  PasswordDisplay* password_ = nullptr;
  std::vector<CopyFieldRow*> copyRows_;
  std::optional<core::VaultEntry> shownEntry_;
  bool built_ = false;
};

}  // namespace brimlode::vault_ui::views
