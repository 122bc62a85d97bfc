#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/service/vault_service.h"
#include "platform/async/timers.h"
#include "platform/subscription.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/vault_home_screen.h"
#include "vault_ui/views/icon_action_button.h"
#include "vault_ui/views/search_filter_bar_view.h"

namespace brimlode::vault_ui::views {

// The vault home on the screen: title with "Sortieren", the vault strip, the search-and-filter
// bar, the count line, the paged list or an empty state, and the floating "Neuer Eintrag". A row
// opens with a click or Enter; its menu (right click, the Menu key, Shift+F10) holds "Favorit" or
// "Entfernen" and "Löschen", which Delete starts too. The list grows by 50 rows whenever its
// loading row comes into view, End and Page Down included. With the quiet sync, F5 and a pull
// past the list's top refresh, with a spinner above the list. Redraws once per turn of the loop
// after the controller changed.
class VaultHomeView final : public shell::views::WidgetScreen {
 public:
  VaultHomeView(shell::ScreenContext& context, core::VaultService& service,
                platform::Timers& timers, VaultHomeScreen::QuietSync quietSync = {});
  ~VaultHomeView() override;

  std::string typeName() const override { return "VaultHomeScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }

  VaultHomeScreen& controller() { return *controller_; }
  // For tests and the gallery.
  Gtk::Label& titleLabel() { return *title_; }
  Gtk::Button& sortButton() { return *sortButton_; }
  Gtk::Popover& sortPopover() { return *sortPopover_; }
  Gtk::Box& sortRows() { return *sortRows_; }
  Gtk::Box& vaultChips() { return *chips_; }
  SearchFilterBar& filterBar() { return *bar_; }
  Gtk::Label& countLabel() { return *count_; }
  Gtk::Label& lockedNoteLabel() { return *lockedNote_; }
  Gtk::ListBox& list() { return *list_; }
  Gtk::ScrolledWindow& listScroller() { return *scroller_; }
  Gtk::Widget* loadingRow() const { return loadingRow_; }
  Gtk::Widget& emptyState() { return *empty_; }
  Gtk::Button& newEntryButton() { return *newEntry_; }
  // The refresh's indicator above the list.
  Gtk::Widget& refreshIndicator() { return *refreshIndicator_; }
  // The menu of the row last asked for one, none before.
  Gtk::Popover* rowMenu() const { return rowMenu_.get(); }
  // Opens the menu of the row at the index, as a right click does.
  void openRowMenu(int index);

 private:
  Gtk::Widget* build();
  Gtk::Widget* buildHeader();
  void buildSortPopover();
  void fillSortPopover();
  void scheduleRefresh();
  void refresh();
  void refreshChips();
  void refreshList();
  void refreshEmptyState();
  Gtk::ListBoxRow* makeRow(const EntryRowPtr& row);
  void appendLoadingRow();
  void scheduleLoadingCheck();
  void checkLoadingRow();
  bool onListKey(GdkEventKey* event);
  EntryRowPtr rowAt(int index) const;
  void showRowMenu(Gtk::ListBoxRow& row);

  std::optional<VaultHomeScreen> controller_;
  platform::Subscription stateWatch_;
  sigc::connection pendingRefresh_;
  sigc::connection pendingLoadingCheck_;

  Gtk::Widget* root_ = nullptr;
  Gtk::Label* title_ = nullptr;
  IconActionButton* sortButton_ = nullptr;
  std::unique_ptr<Gtk::Popover> sortPopover_;
  Gtk::Box* sortRows_ = nullptr;
  Gtk::ScrolledWindow* strip_ = nullptr;
  Gtk::Box* chips_ = nullptr;
  SearchFilterBar* bar_ = nullptr;
  Gtk::Label* count_ = nullptr;
  Gtk::Label* lockedNote_ = nullptr;
  Gtk::Stack* area_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Box* listColumn_ = nullptr;
  Gtk::ListBox* list_ = nullptr;
  Gtk::Widget* loadingRow_ = nullptr;
  Gtk::Box* empty_ = nullptr;
  Gtk::Button* newEntry_ = nullptr;
  Gtk::Widget* refreshIndicator_ = nullptr;
  std::unique_ptr<Gtk::Popover> rowMenu_;

  std::vector<vault_ui::VaultChip> shownChips_;
  std::vector<EntryRowPtr> builtRows_;
  uint64_t builtGeneration_ = 0;
  bool listBuilt_ = false;
  std::optional<HomeEmptyState> shownEmptyState_;
};

}  // namespace brimlode::vault_ui::views
