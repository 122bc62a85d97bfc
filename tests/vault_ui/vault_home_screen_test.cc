/*
 * Drives the home list's screen object without widgets: the tests call what a user would trigger
 * and read back rows, chips, texts and flags. The fixture builds one screen over the vault service
 * and a clock moved by hand, registers dummy entry pages that note their argument, and counts
 * state notifications. Dialogs, snacks and navigation are recorded by the screen context, which
 * also takes scripted answers. Coroutine methods run to their end before anything is checked,
 * except in the refresh test, which looks at the screen while a sync is pending.
 */
#include "vault_ui/vault_home_screen.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <stdexcept>

#include "platform/async/spawn.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/vault_ui/home_list_fixture.h"
#include "vault_ui/entry_actions.h"

namespace brimlode::vault_ui {
namespace {

using namespace std::chrono_literals;
using core::SnackType;
using core::SortMode;
using testing::runUntilComplete;
using Ids = std::vector<std::string>;

class VaultHomeScreenTest : public testing::HomeListTest {
 protected:
  void SetUp() override {
    HomeListTest::SetUp();
    for (const char* route : {"/entry/detail", "/entry/new"}) {
      // An argument may be absent, as for a new entry, and is then not recorded. One that is
      // present must be a std::string, or any_cast throws.
      screen_.routes.registerPage(route, [this](shell::ScreenContext&, const std::any& argument) {
        if (argument.has_value()) openedWith_.push_back(std::any_cast<std::string>(argument));
        return std::make_unique<testing::RecordingScreenContext::Screen>();
      });
    }
    // Calling home() here builds the screen before the test body runs, so later vault changes
    // reach it as notifications and redraws_ counts none from its construction.
    subscription_ = home().state().addListener([this] { ++redraws_; });
  }

  VaultHomeScreen& home() {
    if (!home_) home_.emplace(screen_.context(), service(), clock_);
    return *home_;
  }
  Ids listed() {
    Ids ids;
    for (const EntryRowPtr& row : home().listed()) ids.push_back(row->entry->id);
    return ids;
  }
  // The pointer shares ownership, so the row stays usable after the list is rebuilt. An id that is
  // not listed throws, so callers can dereference the result at once.
  EntryRowPtr row(const std::string& id) {
    for (const EntryRowPtr& row : home().listed()) {
      if (row->entry->id == id) return row;
    }
    throw std::out_of_range(id);
  }

  testing::RecordingScreenContext screen_;
  std::optional<VaultHomeScreen> home_;
  platform::Subscription subscription_;
  int redraws_ = 0;
  Ids openedWith_;
};

TEST_F(VaultHomeScreenTest, RebuildsOnlyWhenAWatchedValueChanged) {
  // The favourites a1 and a4 lead; the other three follow by title.
  EXPECT_EQ(listed(), (Ids{"a1", "a4", "a2", "a5", "a3"}));
  EXPECT_EQ(home().title(), "Tresor");
  EXPECT_TRUE(home().vaultChips().empty());
  EXPECT_EQ(home().countText(), "5 Einträge");
  EXPECT_EQ(home().lockedVaultsNote(), std::nullopt);

  // The current vault shown again: a notification without a change.
  service().setVaultShown(service().currentVaultId(), true);
  EXPECT_EQ(redraws_, 0);

  addOtherVaults();
  EXPECT_GE(redraws_, 1);
  EXPECT_EQ(home().title(), "Tresore");
  ASSERT_EQ(home().vaultChips().size(), 3u);
  EXPECT_TRUE(home().vaultChips()[2].locked);
  EXPECT_EQ(home().lockedVaultsNote(), "· 1 Tresor gesperrt – Duplikat-Prüfung unvollständig");

  redraws_ = 0;
  home().toggleVaultChip(home().vaultChips()[1]);
  EXPECT_EQ(redraws_, 1);
  EXPECT_TRUE(home().crossVaultMode());
  // b1, titled Mail, is merged into the one sorted list between a2, bank Online, and a5, zoo,
  // instead of forming a block for its vault.
  EXPECT_EQ(listed(), (Ids{"a1", "a4", "a2", "b1", "a5", "a3"}));
  EXPECT_EQ(home().tileOf(*row("b1")).subtitle, "Arbeit");
  EXPECT_TRUE(home().tileOf(*row("b1")).reusedMarker);
  EXPECT_EQ(home().rowKey(*row("b1")), arbeit_.id + "_b1");

  // A locked chip cannot be toggled.
  home().toggleVaultChip(home().vaultChips()[2]);
  EXPECT_EQ(redraws_, 1);
}

TEST_F(VaultHomeScreenTest, SearchFiltersOnce300MillisecondsAfterTheLastKey) {
  home();
  std::vector<size_t> counts;
  platform::Subscription counting =
      home().state().addListener([&] { counts.push_back(home().listed().size()); });
  home().searchTextChanged("a");
  clock_.advanceBy(100ms);
  home().searchTextChanged("ab");
  clock_.advanceBy(100ms);
  home().searchTextChanged("abc");
  // The keys fall at 0, 100 and 200 ms. This stops at 499 ms, past the 300 and 400 ms at which the
  // first two keys would have filtered had later ones not replaced them; one more millisecond
  // completes the wait.
  clock_.advanceBy(299ms);
  EXPECT_EQ(home().listed().size(), 5u);
  clock_.advanceBy(1ms);
  EXPECT_TRUE(home().listed().empty());
  EXPECT_EQ(home().filter().searchQuery, "abc");
  // The first key brought "Suche löschen", the query the empty list.
  EXPECT_EQ(counts, (std::vector<size_t>{5, 0}));
  EXPECT_EQ(home().emptyState(), HomeEmptyState::noResults);
  EXPECT_TRUE(home().showsNewEntryButton());

  home().clearSearch();
  // The clock does not move before this check: clearing skips the delay that typing has.
  EXPECT_EQ(home().listed().size(), 5u);
  EXPECT_FALSE(home().offersClearSearch());
}

TEST_F(VaultHomeScreenTest, FiltersByCategoryAndTagsAndSorts) {
  home().selectCategory(kFavoritesCategory);
  EXPECT_EQ(listed(), (Ids{"a1", "a4"}));
  EXPECT_EQ(home().categoryChips()[1], (CategoryRowChip{"Favoriten", kFavoritesCategory, true}));
  home().selectCategory(std::nullopt);

  EXPECT_TRUE(home().offersTagButton());
  EXPECT_FALSE(home().tagButtonHighlighted());
  home().toggleTag("dev");
  EXPECT_EQ(listed(), (Ids{"a1"}));
  EXPECT_TRUE(home().showsSelectedTagsStrip());
  home().toggleTagPanel();
  EXPECT_TRUE(home().showsTagPanel());
  EXPECT_FALSE(home().showsSelectedTagsStrip());
  home().clearTags();
  EXPECT_EQ(listed().size(), 5u);

  home().setSortMode(SortMode::lastModified);
  // Favourites stay in front in this order too; what differs from the title order is a3 coming
  // before a5.
  EXPECT_EQ(listed(), (Ids{"a1", "a4", "a2", "a3", "a5"}));
  EXPECT_EQ(home().sortMode(), SortMode::lastModified);
}

TEST_F(VaultHomeScreenTest, ShowsFiftyRowsAtATimeAndStartsAgainForANewResult) {
  // With the fixture's five entries this makes 120, so the shown rows go 50, 100, 120: the last
  // step adds 20, and the loading row goes away.
  addNumberedEntries(115);
  EXPECT_EQ(home().listed().size(), 120u);
  EXPECT_EQ(home().shownRows(), 50u);
  EXPECT_TRUE(home().hasLoadingRow());
  home().loadMore();
  EXPECT_EQ(home().shownRows(), 100u);
  home().loadMore();
  EXPECT_EQ(home().shownRows(), 120u);
  EXPECT_FALSE(home().hasLoadingRow());

  home().searchTextChanged("Nummer");
  clock_.advanceBy(300ms);
  EXPECT_EQ(home().listed().size(), 115u);
  EXPECT_EQ(home().shownRows(), 50u);
}

TEST_F(VaultHomeScreenTest, DeletesOnlyAfterAYesAndTellsWithoutUndo) {
  // Each question uses up one answer: dismissed, refused, confirmed. The loop takes the first two,
  // which must both leave the entry alone.
  screen_.dialogs.answers = {std::nullopt, false, true};
  for (int attempt = 0; attempt < 2; ++attempt) runUntilComplete(home().deleteEntry(row("a2")));
  EXPECT_EQ(listed().size(), 5u);
  EXPECT_FALSE(screen_.snacks.current().has_value());

  runUntilComplete(home().deleteEntry(row("a2")));
  EXPECT_EQ(screen_.dialogs.asked, (Ids(3, "Eintrag löschen?")));
  const std::optional<shell::SnackBar>& bar = screen_.snacks.current();
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->message, "\"bank Online\" gelöscht");
  EXPECT_EQ(bar->type, SnackType::info);
  EXPECT_EQ(bar->duration, 4s);
  EXPECT_FALSE(bar->action.has_value());
  EXPECT_EQ(listed(), (Ids{"a1", "a4", "a5", "a3"}));
  EXPECT_EQ(entryIdsOnDisk(), (Ids{"a1", "a3", "a4", "a5"}));
}

TEST_F(VaultHomeScreenTest, TheDeleteQuestionQuotesTheTitle) {
  shell::ConfirmationDialog question = confirmDeleteEntry("bank Online");
  EXPECT_EQ(question.title, "Eintrag löschen?");
  EXPECT_EQ(question.text, "Soll \"bank Online\" unwiderruflich gelöscht werden?");
  EXPECT_EQ(question.cancelLabel, "Abbrechen");
  EXPECT_EQ(question.confirmLabel, "Löschen");
  EXPECT_TRUE(question.destructive);
}

TEST_F(VaultHomeScreenTest, AFailedFavouriteShowsTheRedBar) {
  // Taken while the vault is open, so the later call has a row to pass whatever the list holds
  // after locking.
  EntryRowPtr github = row("a1");
  runUntilComplete(home().toggleFavorite(row("a5")));
  EXPECT_EQ(listed(), (Ids{"a1", "a4", "a5", "a2", "a3"}));
  EXPECT_TRUE(service().findEntryById("a5")->favorite);

  service().lockAll();
  runUntilComplete(home().toggleFavorite(github));
  ASSERT_TRUE(screen_.snacks.current().has_value());
  EXPECT_EQ(screen_.snacks.current()->message, "Speichern fehlgeschlagen: Tresor ist gesperrt.");
  EXPECT_EQ(screen_.snacks.current()->type, SnackType::error);
}

TEST_F(VaultHomeScreenTest, OpeningARowOfAnotherVaultSwitchesFirst) {
  addOtherVaults();
  service().setVaultShown(arbeit_.id, true);
  EntryRowPtr mail = row("b1");
  EXPECT_FALSE(home().offersRowChanges(*mail));
  EXPECT_TRUE(home().offersRowChanges(*row("a1")));

  // Rows of another vault offer no changes: these do nothing.
  screen_.dialogs.answers = {true};
  // A yes is waiting, so if this call did ask, the entry would be deleted and the count would drop
  // below 6.
  runUntilComplete(home().deleteEntry(mail));
  runUntilComplete(home().toggleFavorite(mail));
  EXPECT_TRUE(screen_.dialogs.asked.empty());
  EXPECT_EQ(listed().size(), 6u);

  std::vector<std::string> switchedWhenPushed;
  // The current vault is sampled during the push itself; a check after openEntry returns could not
  // tell a switch before the push from one after it.
  platform::Subscription observer = screen_.navigator.addObserver(
      [&](shell::NavigationEvent, const shell::Route*, const shell::Route*) {
        switchedWhenPushed.push_back(service().currentVaultId());
      });
  runUntilComplete(home().openEntry(mail));
  EXPECT_EQ(service().currentVaultId(), arbeit_.id);
  EXPECT_EQ(screen_.navigation, (Ids{"push /entry/detail"}));
  EXPECT_EQ(switchedWhenPushed, (Ids{arbeit_.id}));
  EXPECT_EQ(openedWith_, (Ids{"b1"}));
}

TEST_F(VaultHomeScreenTest, ARowWhoseVaultRecordWentOpensWithoutSwitching) {
  // Listed rows are shared and const, so a copy gets the id of a vault that does not exist. The
  // entry is then opened in the current vault.
  EntryRow orphan = *row("a3");
  orphan.vaultId = "verschwunden";
  runUntilComplete(home().openEntry(std::make_shared<const EntryRow>(orphan)));
  EXPECT_EQ(service().currentVault()->name, "Privat");
  EXPECT_EQ(openedWith_, (Ids{"a3"}));
}

TEST_F(VaultHomeScreenTest, EmptyVaultWelcomesAndNewEntryOpensTheEditor) {
  runUntilComplete(service().changeVault([](core::VaultData& data) { data.entries.clear(); }));
  EXPECT_EQ(home().emptyState(), HomeEmptyState::welcome);
  EXPECT_FALSE(home().showsNewEntryButton());
  home().newEntry();
  EXPECT_EQ(screen_.navigation, (Ids{"push /entry/new"}));
}

TEST_F(VaultHomeScreenTest, RefreshesWithTheQuietSyncAndShowsNothingOfAFailure) {
  EXPECT_FALSE(home().offersRefresh());
  int syncs = 0;
  bool fails = false;
  // A second screen, this time with a sync to call. The delay inside keeps each sync pending until
  // the clock moves, so the running state can be seen.
  VaultHomeScreen refreshing(screen_.context(), service(), clock_,
                             [&](core::VaultService&) -> platform::Task<void> {
                               ++syncs;
                               co_await clock_.delay(1s);
                               if (fails) throw std::runtime_error("offline");
                             });
  EXPECT_TRUE(refreshing.offersRefresh());
  for (bool failing : {false, true}) {
    fails = failing;
    // spawn does not wait for the end, yet the flag is checked right after it, so refresh must
    // mark itself running before it first suspends.
    platform::spawn(refreshing.refresh());
    EXPECT_TRUE(refreshing.refreshing());
    // A second pull while the first runs starts no second sync.
    platform::spawn(refreshing.refresh());
    clock_.advanceBy(1s);
    testing::drainMainContext();
    EXPECT_FALSE(refreshing.refreshing());
  }
  // Four calls to refresh, but one sync per pass.
  EXPECT_EQ(syncs, 2);
  EXPECT_FALSE(screen_.snacks.current().has_value());
}

}  // namespace
}  // namespace brimlode::vault_ui
