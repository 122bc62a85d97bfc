/*
 * Filters and sorts the rows of the vault home and caches the steps in between. A request first
 * brings the snapshot up to date, then returns the held result if neither data nor filter changed,
 * and otherwise filters a source that is already sorted. The sorted sources belong to one snapshot
 * and are dropped together with it. Results are handed out as references into the model, so a
 * later call can replace what they show.
 */
#include "vault_ui/entry_list_model.h"

#include <algorithm>

#include "core/records/unicode_text.h"

namespace brimlode::vault_ui {

namespace {

// Compares rather than subtracts, since the difference of two 64-bit values can overflow or lose
// its sign when cut down to int.
int compareValues(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool containsEveryTag(const core::VaultEntry& entry, const std::vector<std::string>& tags) {
  return std::ranges::all_of(tags, [&entry](const std::string& tag) {
    return std::ranges::find(entry.tags, tag) != entry.tags.end();
  });
}

// The query must already be lower-cased like the row's texts. It has to occur within a single
// text, so it cannot match across the end of one field and the start of the next.
bool matchesSearch(const EntryRow& row, const std::string& lowerQuery) {
  return std::ranges::any_of(row.searchTexts, [&lowerQuery](const std::string& text) {
    return text.find(lowerQuery) != std::string::npos;
  });
}

bool inCategory(const core::VaultEntry& entry, const std::string& category) {
  // The favourites choice is tested first because it looks at the flag and not at the entry's
  // category text.
  if (category == kFavoritesCategory) return entry.favorite;
  return entry.category == category;
}

// Tags compare as sets: the same tags chosen in another order give the same result.
bool sameTags(std::vector<std::string> a, std::vector<std::string> b) {
  std::ranges::sort(a);
  std::ranges::sort(b);
  return a == b;
}

bool sameFilter(const VaultListFilter& a, const VaultListFilter& b) {
  return a.searchQuery == b.searchQuery && a.selectedCategory == b.selectedCategory &&
         a.sortMode == b.sortMode && sameTags(a.selectedTags, b.selectedTags);
}

}  // namespace

bool isCrossVaultMode(const core::VaultService& service) {
  if (service.registry().size() <= 1) return false;
  std::vector<std::string> shown = service.shownVaultIds();
  if (shown.size() > 1) return true;
  if (shown.empty()) return false;
  const std::optional<core::VaultMeta>& current = service.currentVault();
  // With A and B registered and A current, showing just B gives true and showing just A gives
  // false. Without a current vault, one shown vault is enough for true.
  return !current || current->id != shown.front();
}

int compareEntriesForList(const EntryRow& a, const EntryRow& b, core::SortMode mode) {
  if (a.entry->favorite != b.entry->favorite) return a.entry->favorite ? -1 : 1;
  switch (mode) {
    case core::SortMode::alphabetical:
      return a.sortTitle.compare(b.sortTitle) < 0 ? -1 : (a.sortTitle == b.sortTitle ? 0 : 1);
    case core::SortMode::lastModified:
      // The operands are swapped to put the newest first: with a changed at 200 and b at 100,
      // compareValues(100, 200) gives -1, so a leads.
      return compareValues(b.entry->modifiedAt, a.entry->modifiedAt);
    case core::SortMode::created:
      return compareValues(b.entry->createdAt, a.entry->createdAt);
  }
  return 0;
}

std::vector<EntryRowPtr> filterAndSortEntries(const VaultListFilter& filter,
                                              const std::vector<EntryRowPtr>& source,
                                              bool applyCategory) {
  const std::optional<std::string> category =
      applyCategory ? filter.selectedCategory : std::nullopt;
  const std::string lowerQuery = core::lowerCase(filter.searchQuery);
  std::vector<EntryRowPtr> result;
  for (const EntryRowPtr& row : source) {
    if (category && !inCategory(*row->entry, *category)) continue;
    if (!filter.selectedTags.empty() && !containsEveryTag(*row->entry, filter.selectedTags)) {
      continue;
    }
    if (!lowerQuery.empty() && !matchesSearch(*row, lowerQuery)) continue;
    result.push_back(row);
  }
  // A source sorted already gives a sorted result: the check costs far less than the sort.
  auto before = [mode = filter.sortMode](const EntryRowPtr& a, const EntryRowPtr& b) {
    return compareEntriesForList(*a, *b, mode) < 0;
  };
  if (!std::ranges::is_sorted(result, before)) std::ranges::stable_sort(result, before);
  return result;
}

void EntryListModel::refresh() {
  EntryListKey key = EntryListKey::of(service_);
  // key_ is empty before the first call, so that call builds everything.
  if (key_ == key) return;
  snapshot_ = EntrySnapshot::of(service_);
  shownRows_ = snapshot_.rowsOfVaults(key.shownVaultIds);
  reused_ = vault_ui::reusedPasswordEntryIds(snapshot_);
  sortedSources_.clear();
  // Stored last, because the key's vault ids are still read above and because a build that throws
  // then leaves the old key in place, so the new data is not taken for loaded.
  key_ = std::move(key);
}

const std::vector<EntryRowPtr>& EntryListModel::sortedSource(bool crossVault, core::SortMode mode) {
  // Adding another mode to a std::map leaves references to the existing lists valid; they end when
  // refresh clears the map.
  auto [sorted, added] = sortedSources_.try_emplace({crossVault, mode});
  if (added) {
    // Sorted once per snapshot and mode, so that a keystroke only filters.
    sorted->second = filterAndSortEntries({.sortMode = mode},
                                          crossVault ? shownRows_ : snapshot_.currentVaultRows());
  }
  return sorted->second;
}

const ListedEntries& EntryListModel::listedEntries(const VaultListFilter& filter) {
  refresh();
  // refresh has to run first: it sets key_, which is dereferenced here. The key is compared as
  // well as the filter, since the data can change under an unchanged filter.
  if (memo_ && memo_->key == *key_ && sameFilter(memo_->filter, filter)) return listed_;
  bool crossVault = crossVaultMode();
  // The single-vault list applies the category over the current vault's rows just as the
  // cross-vault list does over the shown rows.
  listed_.rows = filterAndSortEntries(filter, sortedSource(crossVault, filter.sortMode));
  ++listed_.generation;
  memo_ = Memo{*key_, filter};
  return listed_;
}

const std::set<std::string>& EntryListModel::reusedPasswordEntryIds() {
  refresh();
  return reused_;
}

}  // namespace brimlode::vault_ui
