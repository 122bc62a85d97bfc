/*
 * Checks which entries the home list shows, in what order and with which labels, by changing the
 * vault service and asking the model again. The service decides which vaults are shown and which
 * are open; the model filters and sorts their entries and reuses a result while its inputs stay
 * the same. In the test data the entries a1 to a5 belong to the first vault, b1 to arbeit_ and c1
 * to familie_, which starts out locked. Helpers for count line, tiles, row labels and chips are
 * checked on the same data.
 */
#include "vault_ui/entry_list_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/vault_ui/home_list_fixture.h"
#include "vault_ui/entry_list_tile.h"
#include "vault_ui/vault_chip.h"
#include "vault_ui/vault_home_texts.h"

namespace brimlode::vault_ui {
namespace {

using core::SortMode;
using core::VaultEntry;
using testing::kFamilyPassword;
using testing::runUntilComplete;
using Titles = std::vector<std::string>;

class EntryListModelTest : public testing::HomeListTest {
 protected:
  void SetUp() override {
    HomeListTest::SetUp();
    addOtherVaults();
  }

  // Keeps the order of the rows, so comparing the ids checks sorting as well as filtering.
  std::vector<std::string> ids(const std::vector<EntryRowPtr>& rows) {
    std::vector<std::string> result;
    for (const EntryRowPtr& row : rows) result.push_back(row->entry->id);
    return result;
  }
  std::vector<std::string> listed(const VaultListFilter& filter) {
    return ids(model_.listedEntries(filter).rows);
  }
  std::vector<std::string> shownIds() { return service().shownVaultIds(); }
  // Follows the current vault and refers into it, so a test that switches vaults has to keep its
  // own copy of the id.
  const std::string& privat() { return service().currentVault()->id; }

  // Built together with the test object, before SetUp() adds the other vaults, so the model has to
  // pick those up from the service later.
  EntryListModel model_{*service_};
};

TEST_F(EntryListModelTest, SortsFavouritesFirstInEachMode) {
  struct Case {
    SortMode mode;
    Titles order;
  };
  // a1 and a4 are the favourites and lead in all three modes; the mode sorts within the favourites
  // and within the rest. By creation, for example, a4 comes before a1, yet both stay ahead of a5.
  for (const Case& c : {Case{SortMode::alphabetical, {"a1", "a4", "a2", "a5", "a3"}},
                        Case{SortMode::lastModified, {"a1", "a4", "a2", "a3", "a5"}},
                        Case{SortMode::created, {"a4", "a1", "a5", "a3", "a2"}}}) {
    EXPECT_EQ(listed({.sortMode = c.mode}), c.order) << core::enumName(c.mode);
  }
  // The service's own order is left as it is.
  EXPECT_EQ(service().vaultData()->entries.front().id, "a1");
  EXPECT_EQ(service().vaultData()->entries.back().id, "a5");
}

TEST_F(EntryListModelTest, FiltersBySearchCategoryAndTags) {
  struct Case {
    VaultListFilter filter;
    Titles ids;
  };
  // Search ignores case and covers labels of hidden fields, but not their values, passwords or
  // notes, so that a query cannot reveal them. The query is not trimmed: " bank" finds nothing
  // although "bankING" finds a2. A category must match by case, several tags must all be present,
  // and a query combined with a category has to satisfy both.
  const std::vector<Case> cases = {
      {{.searchQuery = " bank"}, {}},
      {{.searchQuery = "1234"}, {}},    // a hidden field's value
      {{.searchQuery = "a2-geh"}, {}},  // a password
      {{.searchQuery = "notes"}, {}},   // the notes
      {{.searchQuery = "GITHUB"}, {"a1"}},
      {{.searchQuery = "pin"}, {"a4"}},  // a hidden field's label
      {{.searchQuery = "dev"}, {"a1"}},
      {{.searchQuery = "OCTO"}, {"a1"}},
      {{.searchQuery = "@b.de"}, {"a2"}},
      {{.searchQuery = "example"}, {"a3"}},
      {{.searchQuery = "bankING"}, {"a2"}},
      {{.searchQuery = "ähn"}, {"a3"}},
      {{.selectedCategory = "Banking"}, {"a2"}},
      {{.selectedCategory = "banking"}, {}},
      {{.selectedCategory = kFavoritesCategory}, {"a1", "a4"}},
      {{.selectedTags = {"dev", "work"}}, {"a1"}},
      {{.selectedTags = {"dev", "none"}}, {}},
      {{.searchQuery = "o", .selectedCategory = kFavoritesCategory}, {"a1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listed(c.filter), c.ids) << "query '" << c.filter.searchQuery << "' category "
                                       << c.filter.selectedCategory.value_or("none");
  }
}

TEST_F(EntryListModelTest, ModeFollowsRegistrySizeAndSelection) {
  EXPECT_EQ(shownIds(), (Titles{privat()}));
  EXPECT_FALSE(isCrossVaultMode(service()));

  service().setVaultShown(arbeit_.id, true);
  EXPECT_EQ(shownIds(), (Titles{privat(), arbeit_.id}));
  EXPECT_TRUE(isCrossVaultMode(service()));
  // Entries of both vaults are sorted as one list: b1 lands between a2 and a5 instead of following
  // the first vault's rows.
  EXPECT_EQ(listed({}), (Titles{"a1", "a4", "a2", "b1", "a5", "a3"}));
  EXPECT_EQ(listed({.selectedCategory = kFavoritesCategory}), (Titles{"a1", "a4"}));

  // Only the other vault shown, and with no data change in between.
  service().setVaultShown(privat(), false);
  EXPECT_EQ(shownIds(), (Titles{arbeit_.id}));
  // One vault shown is still cross-vault mode when it is not the current one.
  EXPECT_TRUE(isCrossVaultMode(service()));
  EXPECT_EQ(listed({}), (Titles{"b1"}));

  // A locked vault shown gives no rows.
  service().setVaultShown(familie_.id, true);
  EXPECT_EQ(listed({}), (Titles{"b1"}));
  EXPECT_EQ(ids(model_.listedEntries({}).rows).size(), service().entriesOfShownVaults().size());
}

TEST_F(EntryListModelTest, ARegistryOfOneVaultIsNeverCrossVault) {
  runUntilComplete(service().deleteVault(arbeit_.id));
  runUntilComplete(service().deleteVault(familie_.id));
  // An id that is not in the registry is added to the selection on purpose: with a single vault
  // left, the mode must stay off and its five entries must still be listed.
  service().setVaultShown("anderer", true);
  EXPECT_EQ(service().vaults().size(), 1u);
  EXPECT_FALSE(isCrossVaultMode(service()));
  EXPECT_EQ(listed({}).size(), 5u);
}

TEST_F(EntryListModelTest, SelectionKeepsTheCurrentVaultAndDropsDeletedOnes) {
  int64_t revision = service().revision();
  int notified = 0;
  platform::Subscription subscription = service().addListener([&] { ++notified; });
  // The current vault is the only one shown, so hiding it has no effect on the selection.
  // Listeners are still told once, but the revision stays, as no entry data changed.
  service().setVaultShown(privat(), false);
  EXPECT_EQ(shownIds(), (Titles{privat()}));
  EXPECT_TRUE(service().isVaultShown(privat()));
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(service().revision(), revision);

  // Showing the same vault twice must not list it twice.
  service().setVaultShown(arbeit_.id, true);
  service().setVaultShown(arbeit_.id, true);
  EXPECT_EQ(shownIds(), (Titles{privat(), arbeit_.id}));
  runUntilComplete(service().deleteVault(arbeit_.id));
  EXPECT_EQ(shownIds(), (Titles{privat()}));
  EXPECT_FALSE(service().isVaultShown(arbeit_.id));
}

TEST_F(EntryListModelTest, AVaultThatBecomesCurrentJoinsTheSelection) {
  service().setVaultShown(arbeit_.id, true);
  runUntilComplete(service().switchVault(familie_));
  // A fixed id, because privat() names the familie_ vault after the switch.
  const std::string privatId = "default";
  // The new current vault is appended; the earlier ones keep their places.
  EXPECT_EQ(shownIds(), (Titles{privatId, arbeit_.id, familie_.id}));
  runUntilComplete(service().unlockWithPassword(platform::SecretBytes::fromText(kFamilyPassword)));
  EXPECT_EQ(listed({}), (Titles{"a1", "a4", "a2", "c1", "b1", "a5", "a3"}));

  // The unlock that falls back to another vault adds that one too.
  service().setVaultShown(privatId, false);
  // The password given next belongs to the first vault and not to the locked one, so the unlock
  // ends up there. As that vault had just been hidden, it comes back at the end of the selection
  // rather than at its old first place.
  service().lock();
  runUntilComplete(
      service().unlockWithPassword(platform::SecretBytes::fromText(testing::kFirstPassword)));
  ASSERT_EQ(privat(), privatId);
  EXPECT_EQ(shownIds(), (Titles{arbeit_.id, familie_.id, privatId}));
}

TEST_F(EntryListModelTest, ReusedPasswordsAreThoseSharedWithinTheOpenVaults) {
  // b1 counts although its vault is not shown: the comparison covers the open vaults, whatever the
  // selection.
  EXPECT_EQ(model_.reusedPasswordEntryIds(), (std::set<std::string>{"a3", "b1"}));
  EXPECT_EQ(reusedPasswordEntryIds(EntrySnapshot::of(service())),
            (std::set<std::string>{"a3", "b1"}));
}

TEST_F(EntryListModelTest, CountLineAndLockedVaultsNote) {
  EXPECT_EQ(entryCountText(model_.listedEntries({}).rows.size()), "5 Einträge");
  EXPECT_EQ(entryCountText(model_.listedEntries({.searchQuery = "GITHUB"}).rows.size()),
            "1 Eintrag");
  EXPECT_EQ(entryCountText(0), "0 Einträge");
  EXPECT_EQ(lockedVaultsNote(service().vaults().size(), service().countLockedVaults()),
            "· 1 Tresor gesperrt – Duplikat-Prüfung unvollständig");
  // Taking the session out of the service closes arbeit_ without the usual lock call, which raises
  // the number of locked vaults from one to two.
  internals().unlockedSessions().take(arbeit_.id)->keys.wipe();
  EXPECT_EQ(lockedVaultsNote(service().vaults().size(), service().countLockedVaults()),
            "· 2 Tresore gesperrt – Duplikat-Prüfung unvollständig");
  // With a single vault there are no others to compare with, so the note is left out even if that
  // vault is locked.
  EXPECT_EQ(lockedVaultsNote(1, 1), std::nullopt);
  EXPECT_EQ(vaultHomeTitle(service().vaults().size()), "Tresore");
  EXPECT_EQ(vaultHomeTitle(1), "Tresor");
}

TEST_F(EntryListModelTest, TilesChooseTheirSubtitleBadgeAndTags) {
  std::vector<EntryRowPtr> rows = model_.listedEntries({}).rows;
  // The id must be among the listed rows, as the search result is dereferenced without a check for
  // the end.
  auto tileOf = [&](const std::string& id, std::optional<std::string> override = std::nullopt) {
    auto row = std::ranges::find_if(rows, [&](const EntryRowPtr& r) { return r->entry->id == id; });
    return EntryListTile::of(*(*row)->entry, override,
                             model_.reusedPasswordEntryIds().contains(id));
  };
  struct Case {
    std::string id;
    std::optional<std::string> subtitle;
    std::optional<std::string> badge;
  };
  // The subtitle takes whatever the entry offers: the user name for a1, the email address for a2,
  // the site for a3 and nothing for a5, which then has no subtitle block at all.
  for (const Case& c :
       {Case{"a1", "octo", std::nullopt}, Case{"a2", "a@b.de", "Banking"},
        Case{"a3", "example.com", std::nullopt}, Case{"a5", std::nullopt, std::nullopt}}) {
    EntryListTile tile = tileOf(c.id);
    EXPECT_EQ(tile.subtitle, c.subtitle) << c.id;
    EXPECT_EQ(tile.categoryBadge, c.badge) << c.id;
  }
  EXPECT_FALSE(tileOf("a5").hasSubtitleBlock());
  // A given override, such as a vault name, replaces the entry's own subtitle. Five tags give
  // three chips and "+2" for the rest.
  EntryListTile github = tileOf("a1", "Privat");
  EXPECT_EQ(github.subtitle, "Privat");
  EXPECT_EQ(github.tagChips, (Titles{"dev", "work", "x"}));
  EXPECT_EQ(github.moreTags, "+2");
  EXPECT_TRUE(github.favoriteMarker);
  EXPECT_FALSE(github.reusedMarker);
  EXPECT_TRUE(tileOf("a3").reusedMarker);
  EXPECT_EQ(tileOf("a3").moreTags, std::nullopt);
}

TEST_F(EntryListModelTest, CrossVaultRowsCarryVaultLabelsAndKeys) {
  service().setVaultShown(arbeit_.id, true);
  runUntilComplete(service().renameVault(arbeit_.id, "Büro"));
  std::vector<EntryRowPtr> rows = model_.listedEntries({.searchQuery = "mail"}).rows;
  ASSERT_EQ(rows.size(), 1u);
  // A rename raises no revision, yet the rows show the new name.
  EXPECT_EQ(entryRowVaultLabel(*rows[0], shownIds().size()), "Büro");
  // The vault id goes in front across vaults, since entries of two vaults might share an id;
  // within one vault the entry id is enough.
  EXPECT_EQ(entryRowKey(*rows[0], true), arbeit_.id + "_b1");
  EXPECT_EQ(entryRowKey(*rows[0], false), "b1");
  // A copy, so that the flag can be set without touching the row the model handed out.
  EntryRow firm = *rows[0];
  firm.isFirmVault = true;
  EXPECT_EQ(entryRowVaultLabel(firm, 2), "🏢 Büro");
  // With one vault shown the label would say nothing new, so there is none.
  EXPECT_EQ(entryRowVaultLabel(firm, 1), std::nullopt);
}

TEST_F(EntryListModelTest, ResultsAreReusedUntilAnInputChangesAndOutliveALock) {
  uint64_t first = model_.listedEntries({.searchQuery = "g"}).generation;
  EXPECT_EQ(model_.listedEntries({.searchQuery = "g"}).generation, first);
  // A new filter raises the generation by one. The same two tags in another order count as the
  // same filter and reuse the result.
  EXPECT_EQ(model_.listedEntries({.selectedTags = {"work", "dev"}}).generation, first + 1);
  EXPECT_EQ(model_.listedEntries({.selectedTags = {"dev", "work"}}).generation, first + 1);

  // Keystrokes filter the same snapshot: no entry is copied again.
  const VaultEntry* github = model_.listedEntries({.searchQuery = "g"}).rows.front()->entry.get();
  EXPECT_EQ(model_.listedEntries({.searchQuery = "gi"}).rows.front()->entry.get(), github);

  EXPECT_EQ(listed({.searchQuery = "git"}), (Titles{"a1"}));
  // The same query was answered just before, so finding a6 proves that a change of the vault data
  // discards the kept result.
  runUntilComplete(service().changeVault([](core::VaultData& data) {
    data.entries.push_back(VaultEntry{.id = "a6", .title = "Gitea"});
  }));
  EXPECT_EQ(listed({.searchQuery = "git"}), (Titles{"a1", "a6"}));

  // The held row pointers keep their entries alive through the lock, so a list still on screen
  // stays readable, while a new request gives no rows.
  std::vector<EntryRowPtr> held = model_.listedEntries({}).rows;
  service().lockAll();
  EXPECT_EQ(held.front()->entry->title, "GitHub");
  EXPECT_TRUE(listed({}).empty());
  EXPECT_TRUE(model_.reusedPasswordEntryIds().empty());
}

TEST_F(EntryListModelTest, VaultChipsFollowLockAndSelection) {
  std::vector<VaultChip> chips = vaultChips(service());
  ASSERT_EQ(chips.size(), 3u);
  // The two flags at the end are locked and selected: the first vault is open and shown, familie_
  // is locked and not shown.
  EXPECT_EQ(chips[0], (VaultChip{privat(), "Privat", VaultChip::Kind::personal, false, true}));
  EXPECT_EQ(chips[2], (VaultChip{familie_.id, "Familie", VaultChip::Kind::personal, true, false}));
  // A locked vault cannot be selected through its chip; the toggle leaves the selection as it was.
  toggleVaultChip(service(), chips[2]);
  EXPECT_FALSE(service().isVaultShown(familie_.id));
  toggleVaultChip(service(), chips[1]);
  EXPECT_TRUE(vaultChips(service())[1].selected);
  // Chips are values taken at one moment, so the list is read again to get the chip in its
  // selected state before it is toggled back.
  toggleVaultChip(service(), vaultChips(service())[1]);
  EXPECT_FALSE(service().isVaultShown(arbeit_.id));
}

}  // namespace
}  // namespace brimlode::vault_ui
