/*
 * Runs the home list as real GTK widgets in a window and checks what a user would see after
 * clicks, keys and typing. The fixture sets up the themed display, the window and a shell with its
 * own navigator, and home() pushes the view as a page on first use. Input goes in through
 * simulated events or the search field, settle() lets GTK catch up, and only then are labels, rows
 * and popovers read. Delays run on a clock the tests advance by hand, while work that finishes in
 * the main loop is awaited by iterating it. An observer logs each named route with the vault
 * current at the push.
 */
#include "vault_ui/views/vault_home_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/image.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/window.h>

#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "shell/views/window_shell.h"
#include "tests/shell/themed_display.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/vault_ui/home_list_fixture.h"
#include "tests/vault_ui/view_test_helpers.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {
namespace {

using namespace std::chrono_literals;
namespace gtk = shell::views::testing;
using brimlode::testing::drainMainContext;
using brimlode::testing::iterateMainContextWhile;
using brimlode::testing::runUntilComplete;
using testing::accessibleName;
using testing::Texts;

// The first button below `root` with that label or accessible name.
Gtk::Button* buttonNamed(Gtk::Widget& root, const std::string& name) {
  // Matching by accessible name as well finds buttons that show only an icon. Visibility is not
  // looked at, so callers that care must check it on the result.
  if (auto* button = dynamic_cast<Gtk::Button*>(&root);
      button && (button->get_label() == name || accessibleName(*button) == name)) {
    return button;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonNamed(*child, name)) return found;
    }
  }
  return nullptr;
}

bool hasImage(Gtk::Widget& root, const std::string& iconName) {
  if (auto* image = dynamic_cast<Gtk::Image*>(&root)) {
    // The storage type is checked first because only images set by icon name can match; those made
    // from pixel data or other sources count as absent.
    if (image->get_storage_type() == Gtk::IMAGE_ICON_NAME &&
        image->property_icon_name().get_value() == iconName) {
      return true;
    }
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (hasImage(*child, iconName)) return true;
    }
  }
  return false;
}

class VaultHomeViewTest : public testing::HomeListTest {
 protected:
  void SetUp() override {
    testing::nameProgramUniquely("vault_home_view_test_");
    // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs, with
    // window_ and shell_ empty.
    ASSERT_TRUE(gtk::initGtk()) << "no X display";
    HomeListTest::SetUp();
    shell::addThemeCssExtension(vaultScreenCss);
    display_.install();
    window_.emplace();
    window_->set_default_size(480, 720);
    routes_.registerPage("/entry/detail", [this](shell::ScreenContext&, const std::any& argument) {
      detailIds_.push_back(std::any_cast<std::string>(argument));
      return std::make_unique<shell::views::PlainWidgetScreen>("EntryDetailScreen", [] {
        auto* label = Gtk::make_managed<Gtk::Label>("Detail");
        // GTK 3 widgets start hidden, so without this call the label would not appear. Being
        // managed, it is deleted by the container that takes it.
        label->show();
        return label;
      });
    });
    shell_.emplace(*window_, routes_, clock_, &display_.theme);
    observer_ = shell_->navigator().addObserver([this](shell::NavigationEvent event,
                                                       const shell::Route* route,
                                                       const shell::Route*) {
      // Pops, dialogs and the home page, which is pushed without a name, stay out of the log. The
      // vault name is read during the push, so an entry such as "/entry/detail in Arbeit" proves
      // which vault was current at that moment.
      if (event == shell::NavigationEvent::push && shell::routeName(route).starts_with("/")) {
        navigation_.push_back(shell::routeName(route) + " in " + service().currentVault()->name);
      }
    });
  }
  void TearDown() override {
    // The shell was built on the window, so it has to go first.
    shell_.reset();
    window_.reset();
  }

  // Built on first use, so a test can change the vault before the view exists. The page owns the
  // view and view_ only points to it; page_ keeps the task that push returned. The factory must
  // have run by the end of settle(), because view_ is dereferenced straight after. Helpers such as
  // rows() and type() come through here and may be what creates the page.
  VaultHomeView& home() {
    if (view_ == nullptr) {
      page_.emplace(shell_->navigator().push(
          shell::RouteKind::page, {}, [this](shell::ScreenContext& context) {
            auto view = std::make_unique<VaultHomeView>(context, service(), clock_);
            view_ = view.get();
            return view;
          }));
      settle();
    }
    return *view_;
  }
  void settle() { testing::settle(*window_); }
  std::vector<Gtk::ListBoxRow*> rows() {
    std::vector<Gtk::ListBoxRow*> rows;
    for (Gtk::Widget* child : home().list().get_children()) {
      // The loading row sits in the same list box, so it is left out to keep counts and titles
      // about entries only.
      if (child != home().loadingRow()) rows.push_back(dynamic_cast<Gtk::ListBoxRow*>(child));
    }
    return rows;
  }
  Texts rowTitles() {
    Texts titles;
    for (Gtk::ListBoxRow* row : rows()) titles.push_back(accessibleName(*row));
    return titles;
  }
  // Searches just the rows loaded so far, so an entry beyond the current page gives null.
  Gtk::ListBoxRow* rowTitled(const std::string& title) {
    for (Gtk::ListBoxRow* row : rows()) {
      if (accessibleName(*row) == title) return row;
    }
    return nullptr;
  }
  void type(const std::string& text) {
    // Replaces the whole text in one go, so each call counts as one change for the search delay.
    home().filterBar().searchField().set_text(text);
    settle();
  }
  shell::Route& top() { return *shell_->navigator().top(); }
  Gtk::Widget& topWidget() {
    return dynamic_cast<shell::views::WidgetScreen&>(*top().screen()).widget();
  }
  Texts labelTexts(Gtk::Widget& root) {
    Texts texts;
    for (Gtk::Label* label : gtk::labelsBelow(root)) texts.push_back(label->get_text());
    return texts;
  }
  bool showsLabel(Gtk::Widget& root, const std::string& text) {
    for (Gtk::Label* label : gtk::labelsBelow(root)) {
      // is_visible() also takes the parents into account, so a label inside a hidden container
      // does not count as shown.
      if (label->get_text() == text && label->is_visible()) return true;
    }
    return false;
  }

  // Members are destroyed in reverse order, so the display, whose theme the shell was given by
  // pointer, outlives both window and shell.
  gtk::ThemedDisplay display_;
  std::optional<Gtk::Window> window_;
  shell::RouteTable routes_;
  std::optional<shell::views::WindowShell> shell_;
  std::optional<platform::Task<shell::Navigator::Result>> page_;
  std::vector<platform::Task<shell::Navigator::Result>> pages_;
  VaultHomeView* view_ = nullptr;
  platform::Subscription observer_;
  Texts navigation_;
  Texts detailIds_;
};

TEST_F(VaultHomeViewTest, OneVaultAndThreeVaults) {
  EXPECT_EQ(home().titleLabel().get_text(), "Tresor");
  EXPECT_FALSE(home().vaultChips().get_parent()->get_parent()->is_visible());
  EXPECT_EQ(home().countLabel().get_text(), "5 Einträge");
  EXPECT_FALSE(home().lockedNoteLabel().is_visible());
  EXPECT_TRUE(home().newEntryButton().is_visible());
  // GitHub and Zeta are favourites and come first. The rest shows that case is ignored, with bank
  // before zoo, and that Ä sorts after z.
  EXPECT_EQ(rowTitles(), (Texts{"GitHub", "Zeta", "bank Online", "zoo", "Ähnlich"}));

  addOtherVaults();
  settle();
  EXPECT_EQ(home().titleLabel().get_text(), "Tresore");
  std::vector<Gtk::Widget*> chips = home().vaultChips().get_children();
  ASSERT_EQ(chips.size(), 3u);
  EXPECT_EQ(accessibleName(*chips[2]), "Familie");
  EXPECT_FALSE(chips[2]->get_sensitive());
  EXPECT_TRUE(hasImage(*chips[2], "changes-prevent-symbolic"));
  EXPECT_TRUE(chips[1]->get_sensitive());
  EXPECT_FALSE(hasImage(*chips[1], "changes-prevent-symbolic"));
  EXPECT_TRUE(home().lockedNoteLabel().is_visible());
  EXPECT_EQ(home().lockedNoteLabel().get_text(),
            "· 1 Tresor gesperrt – Duplikat-Prüfung unvollständig");
  EXPECT_EQ(home().lockedNoteLabel().get_tooltip_text(), kLockedVaultsTooltip);

  // The only vault shown stays shown, and its chip says so.
  gtk::clickWidget(*chips[0]);
  settle();
  // The chips are fetched again because a redraw may have replaced the widgets held from before
  // the click.
  chips = home().vaultChips().get_children();
  // A toggle button flips itself when clicked, so it is active here only if the view has set it
  // back.
  EXPECT_TRUE(dynamic_cast<Gtk::ToggleButton&>(*chips[0]).get_active());
  EXPECT_TRUE(service().isVaultShown(service().currentVaultId()));
}

TEST_F(VaultHomeViewTest, TypingFiltersOnce300MillisecondsAfterTheLastKey) {
  const uint64_t before = home().controller().listGeneration();
  type("a");
  clock_.advanceBy(100ms);
  type("ab");
  clock_.advanceBy(100ms);
  type("abc");
  clock_.advanceBy(299ms);
  settle();
  EXPECT_EQ(home().countLabel().get_text(), "5 Einträge");
  Gtk::Button* clear = buttonNamed(home().filterBar(), "Suche löschen");
  ASSERT_NE(clear, nullptr);
  EXPECT_TRUE(clear->is_visible());
  clock_.advanceBy(1ms);
  settle();
  EXPECT_EQ(home().countLabel().get_text(), "0 Einträge");
  // Three changes to the text give one new list: the generation goes up by exactly 1, not once per
  // key.
  EXPECT_EQ(home().controller().listGeneration(), before + 1);
  EXPECT_TRUE(showsLabel(home().emptyState(), "Keine Einträge gefunden"));
  EXPECT_TRUE(showsLabel(home().emptyState(), "Versuche einen anderen Suchbegriff oder Filter."));
  EXPECT_TRUE(home().newEntryButton().is_visible());

  // The full list is back without moving the clock, so the button does not wait out the search
  // delay; it empties the field as well.
  gtk::clickWidget(*clear);
  settle();
  EXPECT_EQ(home().countLabel().get_text(), "5 Einträge");
  EXPECT_EQ(home().filterBar().searchField().get_text(), "");
  EXPECT_FALSE(clear->is_visible());
}

TEST_F(VaultHomeViewTest, EmptyVaultWelcomes) {
  // Done before the first home() call, so the view is built on an empty vault.
  runUntilComplete(service().changeVault([](core::VaultData& data) { data.entries.clear(); }));
  home();
  EXPECT_TRUE(showsLabel(home().emptyState(), "Willkommen bei Brimlode"));
  EXPECT_TRUE(showsLabel(home().emptyState(),
                         "Speichere dein erstes Passwort sicher und verschlüsselt. Alle Daten "
                         "bleiben auf deinem Gerät."));
  EXPECT_NE(buttonNamed(home().emptyState(), "Ersten Eintrag erstellen"), nullptr);
  // The welcome text brings its own button for the first entry, so the usual one is hidden; an
  // empty search result keeps it.
  EXPECT_FALSE(home().newEntryButton().is_visible());
}

TEST_F(VaultHomeViewTest, TheListGrowsByFiftyWhenItsEndComesIntoView) {
  addNumberedEntries(115);
  settle();
  EXPECT_EQ(rows().size(), 50u);
  ASSERT_NE(home().loadingRow(), nullptr);
  // The list handles the End key only with focus inside it. End moves to the last row, and
  // bringing that into view loads the next page, so two presses take 50 rows to 100 and then to
  // 120.
  rows().front()->grab_focus();
  gtk::pressKey(*window_, GDK_KEY_End);
  settle();
  EXPECT_EQ(rows().size(), 100u);
  ASSERT_NE(home().loadingRow(), nullptr);
  gtk::pressKey(*window_, GDK_KEY_End);
  settle();
  EXPECT_EQ(rows().size(), 120u);
  EXPECT_EQ(home().loadingRow(), nullptr);

  type("Nummer 1");
  clock_.advanceBy(300ms);
  settle();
  // The count fits titles numbered 0 to 114, of which 1, 10 to 19 and 100 to 114 match: 1 + 10 +
  // 15 = 26.
  EXPECT_EQ(home().countLabel().get_text(), "26 Einträge");
  EXPECT_LE(rows().size(), 50u);
}

TEST_F(VaultHomeViewTest, SortsByTheRowChosenInTheSortPopover) {
  gtk::clickWidget(home().sortButton());
  settle();
  ASSERT_TRUE(home().sortPopover().is_visible());
  EXPECT_TRUE(showsLabel(home().sortPopover(), "Sortierung"));
  Gtk::Button* recent = buttonNamed(home().sortRows(), "Zuletzt bearbeitet");
  ASSERT_NE(recent, nullptr);
  gtk::clickWidget(*recent);
  settle();
  EXPECT_EQ(rowTitles(), (Texts{"GitHub", "Zeta", "bank Online", "Ähnlich", "zoo"}));

  gtk::clickWidget(home().sortButton());
  settle();
  for (const char* row : {"Alphabetisch", "Zuletzt bearbeitet", "Erstellungsdatum"}) {
    Gtk::Button* button = buttonNamed(home().sortRows(), row);
    ASSERT_NE(button, nullptr) << row;
    // Comparing the two booleans checks both directions: the chosen row has the tick and the other
    // two have none.
    EXPECT_EQ(hasImage(*button, "object-select-symbolic"), std::string(row) == "Zuletzt bearbeitet")
        << row;
  }
}

TEST_F(VaultHomeViewTest, DeletesFromTheRowMenuAfterTheQuestion) {
  Gtk::ListBoxRow* bank = rowTitled("bank Online");
  ASSERT_NE(bank, nullptr);
  // The Menu key and Shift+F10 open the focused row's menu.
  bank->grab_focus();
  testing::pressBoundKey(*window_, GDK_KEY_F10, GDK_SHIFT_MASK);
  settle();
  ASSERT_NE(home().rowMenu(), nullptr);
  EXPECT_TRUE(home().rowMenu()->is_visible());
  home().rowMenu()->popdown();
  settle();
  // Focus is put back on the row after the menu closes, since the key acts on the focused row.
  bank->grab_focus();
  testing::pressBoundKey(*window_, GDK_KEY_Menu);
  settle();
  ASSERT_NE(home().rowMenu(), nullptr);
  ASSERT_TRUE(home().rowMenu()->is_visible());
  ASSERT_NE(buttonNamed(*home().rowMenu(), "Favorit"), nullptr);
  gtk::clickWidget(*buttonNamed(*home().rowMenu(), "Löschen"));
  settle();
  ASSERT_EQ(top().kind(), shell::RouteKind::dialog);
  EXPECT_TRUE(showsLabel(topWidget(), "Soll \"bank Online\" unwiderruflich gelöscht werden?"));

  // Escape answers nothing: nothing is deleted.
  gtk::pressKey(*window_, GDK_KEY_Escape);
  settle();
  EXPECT_EQ(top().kind(), shell::RouteKind::page);
  EXPECT_EQ(home().countLabel().get_text(), "5 Einträge");

  // Delete on the focused row asks again; "Löschen" deletes.
  rowTitled("bank Online")->grab_focus();
  gtk::pressKey(*window_, GDK_KEY_Delete);
  settle();
  ASSERT_EQ(top().kind(), shell::RouteKind::dialog);
  gtk::clickWidget(*gtk::buttonLabelled(topWidget(), "Löschen"));
  // Deleting goes on in the main loop after the click, so the loop is run until the snack appears.
  // Only then can current() be dereferenced below.
  iterateMainContextWhile([this] { return !shell_->snacks().current().has_value(); });
  settle();
  const shell::SnackBar& bar = *shell_->snacks().current();
  EXPECT_EQ(bar.message, "\"bank Online\" gelöscht");
  EXPECT_EQ(bar.duration, 4s);
  EXPECT_FALSE(bar.action.has_value());
  EXPECT_EQ(home().countLabel().get_text(), "4 Einträge");
  EXPECT_EQ(entryIdsOnDisk(), (Texts{"a1", "a3", "a4", "a5"}));
}

TEST_F(VaultHomeViewTest, OpeningARowOfAnotherVaultSwitchesToItFirst) {
  addOtherVaults();
  service().setVaultShown(arbeit_.id, true);
  settle();
  Gtk::ListBoxRow* mail = rowTitled("Mail");
  ASSERT_NE(mail, nullptr);
  // Its menu offers neither favourite nor delete.
  home().openRowMenu(mail->get_index());
  // With nothing to offer for a row of another vault, no menu is created at all.
  EXPECT_EQ(home().rowMenu(), nullptr);
  mail->grab_focus();
  gtk::pressKey(*window_, GDK_KEY_Delete);
  settle();
  EXPECT_EQ(top().kind(), shell::RouteKind::page);

  gtk::clickWidget(*mail);
  // Switching vaults takes several turns of the main loop, so the test waits for the push itself.
  iterateMainContextWhile([this] { return navigation_.empty(); });
  EXPECT_EQ(navigation_, (Texts{"/entry/detail in Arbeit"}));
  EXPECT_EQ(detailIds_, (Texts{"b1"}));
}

TEST_F(VaultHomeViewTest, F5RefreshesWithASpinnerOnlyWhenThereIsAQuietSync) {
  home().listScroller().grab_focus();
  testing::pressBoundKey(*window_, GDK_KEY_F5);
  settle();
  EXPECT_FALSE(home().refreshIndicator().is_visible());

  int syncs = 0;
  VaultHomeView* refreshing = nullptr;
  // This page lies on top of the one home() made and is given a sync that stays pending for a
  // second of clock time. Its push task is kept in pages_, beyond the test body.
  pages_.push_back(
      shell_->navigator().push(shell::RouteKind::page, {}, [&](shell::ScreenContext& context) {
        auto view = std::make_unique<VaultHomeView>(
            context, service(), clock_, [&](core::VaultService&) -> platform::Task<void> {
              ++syncs;
              co_await clock_.delay(1s);
            });
        refreshing = view.get();
        return view;
      }));
  settle();
  // Focus has to be inside the new page for F5 to reach it and not the page below.
  refreshing->list().get_row_at_index(0)->grab_focus();
  testing::pressBoundKey(*window_, GDK_KEY_F5);
  settle();
  EXPECT_EQ(syncs, 1);
  EXPECT_TRUE(refreshing->refreshIndicator().is_visible());
  clock_.advanceBy(1s);
  settle();
  EXPECT_FALSE(refreshing->refreshIndicator().is_visible());
}

TEST_F(VaultHomeViewTest, TheAccessibilityBusReadsCountChipsAndTitles) {
  addOtherVaults();
  // The page must exist before the bus is read. The count stays at 5 because Arbeit is listed as a
  // chip but its rows are not shown.
  home();
  Texts lines = testing::accessibleTexts();
  for (const char* text : {"5 Einträge", "Privat", "Arbeit", "Familie", "GitHub", "bank Online"}) {
    EXPECT_NE(std::ranges::find(lines, text), lines.end()) << text;
  }
}

}  // namespace
}  // namespace brimlode::vault_ui::views
