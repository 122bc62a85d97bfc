/*
 * Drives the home's entry list from two sides: the user's filter changes and the service's
 * notifications. Both end in rebuild(), which works out everything derived from the filter and the
 * service, and run it inside a state update so that the view redraws. The accessors mostly read
 * what the last rebuild left, so a change that skips it stays unseen. Row actions go to the
 * service or the navigator, and those that wait work on copies of the context, because the page
 * can close meanwhile.
 */
#include "vault_ui/vault_home_screen.h"

#include <algorithm>
#include <utility>

#include "core/records/vault_data.h"
#include "shell/shared_ui_helpers.h"
#include "vault_ui/entry_actions.h"

namespace brimlode::vault_ui {

using platform::Task;

VaultHomeWatch VaultHomeWatch::of(const core::VaultService& service) {
  return {EntryListKey::of(service), service.currentVault(), service.state()};
}

VaultHomeScreen::VaultHomeScreen(shell::ScreenContext context, core::VaultService& service,
                                 platform::Timers& timers, QuietSync quietSync)
    : context_(std::move(context)),
      service_(service),
      quietSync_(std::move(quietSync)),
      search_(timers,
              [this](std::string query) {
                // The query is captured by reference, so the update has to run this change before
                // it returns. The tag and category changes below rely on the same.
                changeFilter([this, &query] { filter_.searchQuery = std::move(query); });
              }),
      model_(service),
      watch_([&service](auto listener) { return service.addListener(std::move(listener)); },
             [&service] { return VaultHomeWatch::of(service); },
             [this](const VaultHomeWatch&, const VaultHomeWatch&) {
               state_.update([this] { rebuild(); });
             }) {
  // listed_ and reused_ are null until this first run, so it has to come before any accessor that
  // reads the list.
  rebuild();
}

void VaultHomeScreen::rebuild() {
  crossVault_ = model_.crossVaultMode();
  listed_ = &model_.listedEntries(filter_);
  // Paging follows the generation of the list just worked out, so this has to come after listed_
  // is set.
  paging_.follow(listed_->generation);
  reused_ = &model_.reusedPasswordEntryIds();
  lockedVaults_ = service_.countLockedVaults();
  filtersActive_ = filter_.filtersActive();

  chips_.clear();
  // The qualifier is needed: the member of the same name would hide the free function.
  if (service_.registry().size() > 1) chips_ = vault_ui::vaultChips(service_);
  const std::optional<core::VaultData>& data = service_.vaultData();
  // Without vault data both lists become empty, so no tags or categories of an earlier vault stay
  // behind.
  distinctTags_ = data ? core::distinctTags(*data) : std::vector<std::string>{};
  categories_ = data ? data->categories : std::vector<std::string>{};
}

void VaultHomeScreen::changeFilter(const std::function<void()>& change) {
  // The change and the rebuild share one update, so the view gets the new filter together with its
  // list.
  state_.update([this, &change] {
    change();
    rebuild();
  });
}

void VaultHomeScreen::toggleVaultChip(const VaultChip& chip) {
  // The service's notification rebuilds the page.
  vault_ui::toggleVaultChip(service_, chip);
}

void VaultHomeScreen::searchTextChanged(std::string text) {
  // Read before the text changes, to notice the switch: going from "" to "a" redraws, from "a" to
  // "ab" does not. The list itself waits for the search callback.
  const bool hadText = search_.offersClear();
  search_.textChanged(std::move(text));
  // "Suche löschen" comes and goes with the field's text.
  if (hadText != search_.offersClear()) state_.update([] {});
}

void VaultHomeScreen::clearSearch() {
  // Hands "" over, which redraws.
  search_.clear();
}

void VaultHomeScreen::toggleTagPanel() {
  state_.update([this] { bar_.toggleTagPanel(); });
}

void VaultHomeScreen::toggleTag(const std::string& tag) {
  changeFilter(
      [this, &tag] { filter_.selectedTags = vault_ui::toggleTag(filter_.selectedTags, tag); });
}

void VaultHomeScreen::clearTags() {
  changeFilter([this] { filter_.selectedTags.clear(); });
}

std::vector<CategoryRowChip> VaultHomeScreen::categoryChips() const {
  return categoryRow(categories_, filter_.selectedCategory);
}

void VaultHomeScreen::selectCategory(std::optional<std::string> category) {
  changeFilter([this, &category] { filter_.selectedCategory = std::move(category); });
}

void VaultHomeScreen::setSortMode(core::SortMode mode) {
  changeFilter([this, mode] { filter_.sortMode = mode; });
}

void VaultHomeScreen::loadMore() {
  // A call that comes after the last rows were drawn changes nothing and causes no redraw.
  if (!hasLoadingRow()) return;
  state_.update([this] { paging_.loadMore(listed().size()); });
}

std::optional<std::string> VaultHomeScreen::lockedVaultsNote() const {
  // The registry's size is read now, the number of locked vaults is that of the last rebuild.
  return vault_ui::lockedVaultsNote(service_.registry().size(), lockedVaults_);
}

EntryListTile VaultHomeScreen::tileOf(const EntryRow& row) const {
  std::optional<std::string> label;
  // Rows name their vault only when several vaults can be mixed in the list.
  if (crossVault_) label = entryRowVaultLabel(row, service_.shownVaultIds().size());
  return EntryListTile::of(*row.entry, label, reused_->contains(row.entry->id));
}

bool VaultHomeScreen::offersRowChanges(const EntryRow& row) const {
  // Outside cross-vault mode every row qualifies; in it, only those of the current vault.
  return !crossVault_ || row.vaultId == service_.currentVaultId();
}

Task<void> VaultHomeScreen::openEntry(EntryRowPtr row) {
  // Taken into locals, because the page may be gone once the vault switch has been waited for; no
  // member is used after that.
  shell::ScreenContext context = context_;
  core::VaultService& service = service_;
  if (row->vaultId != service.currentVaultId()) {
    const std::vector<core::VaultMeta>& registry = service.registry();
    auto record = std::ranges::find(registry, row->vaultId, &core::VaultMeta::id);
    // A failed switch passes on: nothing is pushed.
    if (record != registry.end()) co_await service.switchVault(*record);
  }
  if (!context.shown()) co_return;
  // Pushed at once; the page's result is not needed.
  Task<shell::Navigator::Result> detail =
      shell::pushNamedRoute(context, "/entry/detail", std::string(row->entry->id));
}

Task<void> VaultHomeScreen::toggleFavorite(EntryRowPtr row) {
  // Asked again here, since the current vault may have changed after the row was drawn.
  if (!offersRowChanges(*row)) co_return;
  co_await toggleEntryFavorite(context_, service_, *row->entry, row->vaultId);
}

Task<void> VaultHomeScreen::deleteEntry(EntryRowPtr row) {
  if (!offersRowChanges(*row)) co_return;
  co_await confirmAndDeleteEntry(context_, service_, *row->entry, row->vaultId);
}

Task<void> VaultHomeScreen::refresh() {
  // The flag is set before the first wait, so a second call during a running sync ends here.
  if (!quietSync_ || refreshing_) co_return;
  shell::ScreenContext context = context_;
  state_.update([this] { refreshing_ = true; });
  try {
    // Called inside the try, so a sync that throws before it returns a task is caught as well.
    Task<void> syncing = quietSync_(service_);
    co_await syncing;
  } catch (...) {
    // Nothing is shown of a failed refresh.
  }
  // Has to come before the update: if the page closed during the sync, its members must not be
  // touched.
  if (!context.shown()) co_return;
  state_.update([this] { refreshing_ = false; });
}

void VaultHomeScreen::newEntry() {
  // The editor's result is not read; a saved entry reaches the list through the service's
  // notification.
  Task<shell::Navigator::Result> editor = shell::pushNamedRoute(context_, "/entry/new");
}

}  // namespace brimlode::vault_ui
