#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/records/enumerations.h"
#include "core/records/vault_meta.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "shell/selective_watch.h"
#include "vault_ui/entry_list_model.h"
#include "vault_ui/entry_list_tile.h"
#include "vault_ui/paging_counter.h"
#include "vault_ui/search_controller.h"
#include "vault_ui/search_filter_bar.h"
#include "vault_ui/vault_chip.h"
#include "vault_ui/vault_home_texts.h"
#include "vault_ui/vault_list_filter.h"

namespace brimlode::vault_ui {

// What of the vault service the home shows: it rebuilds only when one of these changed. Every
// change of entries, tags and categories raises the revision.
struct VaultHomeWatch {
  EntryListKey list;
  std::optional<core::VaultMeta> currentVault;
  core::VaultState state = core::VaultState::uninitialized;

  static VaultHomeWatch of(const core::VaultService& service);
  bool operator==(const VaultHomeWatch&) const = default;
};

// The first page of the home: the entries of the current or the shown vaults under the search,
// the category and tag filters and the sort order, the vault strip, and what a row offers. The
// filters live as long as the page. The view redraws on state().
class VaultHomeScreen {
 public:
  // The sync subsystem's quiet manual sync, the page's refresh; none without that subsystem.
  using QuietSync = std::function<platform::Task<void>(core::VaultService& vault)>;

  VaultHomeScreen(shell::ScreenContext context, core::VaultService& service,
                  platform::Timers& timers, QuietSync quietSync = {});
  VaultHomeScreen(const VaultHomeScreen&) = delete;
  VaultHomeScreen& operator=(const VaultHomeScreen&) = delete;

  shell::ScreenState& state() { return state_; }

  // The title bar and the vault strip (none with one vault in the registry).
  std::string title() const { return vaultHomeTitle(service_.registry().size()); }
  const std::vector<VaultChip>& vaultChips() const { return chips_; }
  void toggleVaultChip(const VaultChip& chip);

  // The search field: the query follows 300 ms after the last change, "Suche löschen" at once.
  void searchTextChanged(std::string text);
  void clearSearch();
  const std::string& searchText() const { return search_.text(); }
  bool offersClearSearch() const { return search_.offersClear(); }

  // The tag filter and its panel.
  const std::vector<std::string>& distinctTags() const { return distinctTags_; }
  bool offersTagButton() const { return SearchFilterBar::offersTagButton(distinctTags_); }
  bool tagButtonHighlighted() const { return bar_.tagButtonHighlighted(filter_.selectedTags); }
  bool showsTagPanel() const { return bar_.showsTagPanel(distinctTags_); }
  bool showsSelectedTagsStrip() const { return bar_.showsSelectedTagsStrip(filter_.selectedTags); }
  void toggleTagPanel();
  void toggleTag(const std::string& tag);
  void clearTags();

  // The category row ("Alle", "Favoriten", the vault's categories).
  std::vector<CategoryRowChip> categoryChips() const;
  void selectCategory(std::optional<std::string> category);

  core::SortMode sortMode() const { return filter_.sortMode; }
  void setSortMode(core::SortMode mode);
  const VaultListFilter& filter() const { return filter_; }

  // The list: the listed rows, of which the first shownRows() are drawn, and a loading row while
  // there are more; loadMore() when the loading row came into view.
  bool crossVaultMode() const { return crossVault_; }
  const std::vector<EntryRowPtr>& listed() const { return listed_->rows; }
  // Changes whenever the rows were worked out anew.
  uint64_t listGeneration() const { return listed_->generation; }
  size_t shownRows() const { return paging_.shownRows(listed().size()); }
  bool hasLoadingRow() const { return paging_.hasLoadingRow(listed().size()); }
  void loadMore();
  std::string countText() const { return entryCountText(listed().size()); }
  std::optional<std::string> lockedVaultsNote() const;
  HomeEmptyState emptyState() const { return homeEmptyState(listed().size(), filtersActive_); }
  bool showsNewEntryButton() const {
    return vault_ui::showsNewEntryButton(listed().size(), filtersActive_);
  }

  // One row: its key, what its tile shows, and whether it offers "Favorit" / "Entfernen" and
  // "Löschen" (only the current vault's rows do).
  std::string rowKey(const EntryRow& row) const { return entryRowKey(row, crossVault_); }
  EntryListTile tileOf(const EntryRow& row) const;
  bool offersRowChanges(const EntryRow& row) const;

  // A row's actions. Opening a row of another vault switches to that vault first.
  platform::Task<void> openEntry(EntryRowPtr row);
  platform::Task<void> toggleFavorite(EntryRowPtr row);
  platform::Task<void> deleteEntry(EntryRowPtr row);
  // "Neuer Eintrag" and "Ersten Eintrag erstellen".
  void newEntry();

  // The refresh (a pull past the top, F5): offered only with the quiet sync; its indicator shows
  // until the sync ends; a failure shows nothing. A refresh while one runs does nothing.
  bool offersRefresh() const { return static_cast<bool>(quietSync_); }
  bool refreshing() const { return refreshing_; }
  platform::Task<void> refresh();

 private:
  // Works out, in this order, the mode, the listed rows, the reuse set, the locked vaults and
  // whether filters are active; then the view redraws.
  void rebuild();
  void changeFilter(const std::function<void()>& change);

  shell::ScreenContext context_;
  core::VaultService& service_;
  QuietSync quietSync_;
  bool refreshing_ = false;
  shell::ScreenState state_;
  VaultListFilter filter_;
  SearchController search_;
  SearchFilterBar bar_;
  EntryListModel model_;
  PagingCounter paging_;

  bool crossVault_ = false;
  const ListedEntries* listed_ = nullptr;
  const std::set<std::string>* reused_ = nullptr;
  int64_t lockedVaults_ = 0;
  bool filtersActive_ = false;
  std::vector<VaultChip> chips_;
  std::vector<std::string> distinctTags_;
  std::vector<std::string> categories_;

  shell::SelectiveWatch<VaultHomeWatch> watch_;
};

}  // namespace brimlode::vault_ui
