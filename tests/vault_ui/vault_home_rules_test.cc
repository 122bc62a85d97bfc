/*
 * Tests the rules behind the vault home without any widgets: the delayed search, the tag and
 * category filters, the choice of empty state and the paging of the list. The search tests run on
 * a virtual clock and record when a query arrives. The others call small functions and state
 * objects directly and compare their results.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/virtual_clock.h"
#include "vault_ui/paging_counter.h"
#include "vault_ui/search_controller.h"
#include "vault_ui/search_filter_bar.h"
#include "vault_ui/vault_home_texts.h"
#include "vault_ui/vault_list_filter.h"

namespace brimlode::vault_ui {
namespace {

using std::chrono::milliseconds;
using Texts = std::vector<std::string>;

struct SearchTest : ::testing::Test {
  testing::VirtualClock clock;
  std::vector<std::pair<int64_t, std::string>> queries;
  // Queries are recorded relative to this moment. The order of the members matters: clock, queries
  // and start are ready before search, whose callback uses them, and search is destroyed first.
  int64_t start = clock.nowMs();
  SearchController search{clock, [this](std::string query) {
                            queries.emplace_back(clock.nowMs() - start, std::move(query));
                          }};
};

// Changes come at 0, 100 and 200 ms, and each one restarts the wait. The single query therefore
// arrives at 200 + 300 = 500 ms with the last text; at 499 ms there is none yet.
TEST_F(SearchTest, TheQueryFollows300MillisecondsAfterTheLastChange) {
  search.textChanged("a");
  clock.advanceBy(milliseconds(100));
  search.textChanged("ab");
  clock.advanceBy(milliseconds(100));
  search.textChanged("abc");
  EXPECT_TRUE(search.offersClear());
  clock.advanceBy(milliseconds(299));
  EXPECT_TRUE(queries.empty());
  clock.advanceBy(milliseconds(1000));
  EXPECT_EQ(queries, (std::vector<std::pair<int64_t, std::string>>{{500, "abc"}}));
}

TEST_F(SearchTest, ClearingHandsTheEmptyQueryAtOnceAndDropsThePendingOne) {
  search.textChanged("bank");
  clock.advanceBy(milliseconds(100));
  // Clearing does not wait: the empty query arrives at 100 ms. The one for "bank", due at 300 ms,
  // must not follow, or the list would be filtered again under an empty field.
  search.clear();
  EXPECT_FALSE(search.offersClear());
  clock.advanceBy(milliseconds(1000));
  EXPECT_EQ(queries, (std::vector<std::pair<int64_t, std::string>>{{100, ""}}));
}

TEST(SearchController, APendingQueryDiesWithTheBar) {
  testing::VirtualClock clock;
  int calls = 0;
  {
    SearchController search(clock, [&](std::string) { ++calls; });
    search.textChanged("x");
  }
  // The clock outlives the controller and runs well past the 300 ms, so a timer left behind would
  // call the callback here.
  clock.advanceBy(milliseconds(1000));
  EXPECT_EQ(calls, 0);
}

TEST(TagFilter, ATapRemovesAChosenTagOrAppendsIt) {
  EXPECT_EQ(toggleTag({"dev", "work"}, "dev"), (Texts{"work"}));
  // A newly chosen tag goes to the end, so the order in which tags were picked is kept.
  EXPECT_EQ(toggleTag({"work"}, "dev"), (Texts{"work", "dev"}));

  SearchFilterBar bar;
  EXPECT_FALSE(SearchFilterBar::offersTagButton({}));
  EXPECT_FALSE(bar.tagButtonHighlighted({}));
  EXPECT_TRUE(bar.showsSelectedTagsStrip({"dev"}));
  EXPECT_TRUE(bar.tagButtonHighlighted({"dev"}));
  // The open panel replaces the strip of chosen tags, so the two are not shown together. It also
  // keeps the button highlighted when no tag is chosen.
  bar.toggleTagPanel();
  EXPECT_TRUE(bar.showsTagPanel({"dev", "work"}));
  // Even when opened, the panel is not shown if there are no tags to list.
  EXPECT_FALSE(bar.showsTagPanel({}));
  EXPECT_FALSE(bar.showsSelectedTagsStrip({"dev"}));
  EXPECT_TRUE(bar.tagButtonHighlighted({}));
}

TEST(CategoryRow, AllAndFavouritesLeadTheVaultsCategories) {
  // A vault without categories gets no row at all, not even the two leading chips.
  EXPECT_TRUE(categoryRow({}, std::nullopt).empty());
  EXPECT_EQ(categoryRow({"Login", "Banking"}, "Banking"),
            (std::vector<CategoryRowChip>{{"Alle", std::nullopt, false},
                                          {"Favoriten", kFavoritesCategory, false},
                                          {"Login", "Login", false},
                                          {"Banking", "Banking", true}}));
  // No chosen category means that the first chip, for all entries, is the selected one.
  EXPECT_TRUE(categoryRow({"Login"}, std::nullopt)[0].selected);
  EXPECT_TRUE(categoryRow({"Login"}, kFavoritesCategory)[1].selected);
}

TEST(HomeEmptyState, FiltersDecideBetweenNoResultsAndWelcome) {
  EXPECT_FALSE(VaultListFilter{}.filtersActive());
  // A single blank already counts as a search; the query is not trimmed here.
  EXPECT_TRUE(VaultListFilter{.searchQuery = " "}.filtersActive());
  EXPECT_TRUE(VaultListFilter{.selectedCategory = kFavoritesCategory}.filtersActive());
  EXPECT_TRUE(VaultListFilter{.selectedTags = {"dev"}}.filtersActive());
  struct Case {
    size_t listed;
    bool filtersActive;
    HomeEmptyState state;
    bool newEntryButton;
  };
  // An empty list means two things: without filters the vault has nothing to show and the welcome
  // appears, with filters nothing matched. The separate button for a new entry is missing in the
  // welcome case alone.
  for (const Case& c :
       {Case{0, false, HomeEmptyState::welcome, false},
        Case{0, true, HomeEmptyState::noResults, true}, Case{3, false, HomeEmptyState::none, true},
        Case{3, true, HomeEmptyState::none, true}}) {
    EXPECT_EQ(homeEmptyState(c.listed, c.filtersActive), c.state) << c.listed;
    EXPECT_EQ(showsNewEntryButton(c.listed, c.filtersActive), c.newEntryButton) << c.listed;
  }
}

TEST(PagingCounter, GrowsByFiftyAndStartsAgainForANewResult) {
  PagingCounter paging;
  // The number stands for one search result. Following the same number again keeps the rows loaded
  // so far, while another number goes back to the first 50.
  paging.follow(1);
  EXPECT_EQ(paging.shownRows(120), 50u);
  EXPECT_TRUE(paging.hasLoadingRow(120));
  paging.loadMore(120);
  EXPECT_EQ(paging.shownRows(120), 100u);
  EXPECT_TRUE(paging.hasLoadingRow(120));
  // The limit would now be 150, but there are just 120 entries, so the rows end there and the
  // loading row disappears.
  paging.loadMore(120);
  EXPECT_EQ(paging.shownRows(120), 120u);
  EXPECT_FALSE(paging.hasLoadingRow(120));
  paging.follow(1);
  EXPECT_EQ(paging.shownRows(120), 120u);
  paging.follow(2);
  EXPECT_EQ(paging.shownRows(120), 50u);
  // A list shorter than one step is shown whole, with nothing left to load.
  EXPECT_EQ(paging.shownRows(7), 7u);
  EXPECT_FALSE(paging.hasLoadingRow(7));
}

}  // namespace
}  // namespace brimlode::vault_ui
