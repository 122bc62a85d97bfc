/*
 * Renders the health page and the breach check panel from prepared view data, then compares the
 * visible label texts and clicks buttons to see which callbacks fire. Each check follows the same
 * path: render, read the texts out of the widget tree, compare, click. Rendering does not refresh
 * an earlier list of texts, so they are collected again after each new state. The widgets under
 * test are locals, while the window that shows them belongs to the fixture and outlives them.
 */
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data_tools/views/breach_check_view.h"
#include "data_tools/views/score_ring.h"
#include "data_tools/views/security_health_view.h"
#include "tests/data_tools/views/fixture_views.h"
#include "tests/data_tools/views/widgets_below.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::data_tools::views {
namespace {

using shell::views::testing::buttonLabelled;
using shell::views::testing::labelsBelow;

class DataToolsViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(shell::views::testing::initGtk()); }

  // The texts of the visible labels below the widget, shown in a window, in tree order.
  std::vector<std::string> texts(Gtk::Widget& root) {
    // The root goes into the window only on the first call, so the same widget can be read again
    // after another render.
    if (root.get_parent() == nullptr) window_.add(root);
    window_.show_all();
    std::vector<std::string> out;
    for (Gtk::Label* label : labelsBelow(root)) {
      // is_visible also looks at the ancestors, so a label inside a hidden container is left out
      // even when its own flag is set.
      if (label->is_visible() && !label->get_text().empty()) out.push_back(label->get_text());
    }
    return out;
  }
  static bool has(const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  Gtk::Window window_;
};

TEST_F(DataToolsViewsTest, TheHealthPageShowsTheEmptyStateOrTheRingAndTheSectionsInOrder) {
  SecurityHealthView empty([](const HealthRow&) {});
  empty.render({.kind = HealthScreenView::Kind::empty});
  EXPECT_TRUE(has(texts(empty), kHealthEmptyText));
  // A window holds a single child, so the first view has to leave before texts() can add the
  // second.
  window_.remove();

  std::vector<HealthRow> opened;
  SecurityHealthView report([&](const HealthRow& row) { opened.push_back(row); });
  report.render(testing::healthReportFixture());
  const std::vector<std::string> shown = texts(report);
  ASSERT_EQ(testing::widgetsBelow<ScoreRing>(report).size(), 1u);
  EXPECT_TRUE(has(shown, "Verbesserungswürdig"));
  EXPECT_TRUE(has(shown, "8 Einträge mit Passwort analysiert"));
  EXPECT_TRUE(has(shown, "1 Tresor ist gesperrt und nicht in der Analyse enthalten."));
  // Keeps only the five section titles, in the order they are shown. The comparison then fails on
  // a wrong order, a missing title and a title shown twice.
  std::vector<std::string> titles;
  for (const std::string& text : shown) {
    for (const char* title : {"Schwache Passwörter", "Wiederverwendete Passwörter",
                              "Veraltete Passwörter", "Bekannte Datenlecks", "Ohne Zwei-Faktor"}) {
      if (text == title) titles.push_back(text);
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Schwache Passwörter", "Wiederverwendete Passwörter",
                                              "Veraltete Passwörter", "Bekannte Datenlecks",
                                              "Ohne Zwei-Faktor"}));

  // The breach card without data opens the check; a section opens to its rows.
  std::vector<HealthSectionCard*> cards = testing::widgetsBelow<HealthSectionCard>(report);
  ASSERT_EQ(cards.size(), 5u);
  // Index 3 is the fourth section of the fixture, the one with a route and no rows, so its header
  // reports a row with that route. Index 0 has rows and expands instead.
  cards[3]->header().clicked();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].route, "/breach-check");
  EXPECT_FALSE(cards[0]->expanded());
  cards[0]->header().clicked();
  EXPECT_TRUE(cards[0]->expanded());
}

TEST_F(DataToolsViewsTest, TheBreachCheckPageShowsIdleRunningAndResults) {
  int starts = 0, cancels = 0;
  std::vector<std::string> changed;
  BreachCheckPanel panel(
      {.start = [&] { ++starts; },
       .cancel = [&] { ++cancels; },
       .changePassword = [&](const BreachResultTile& t) { changed.push_back(t.entryId); }});
  panel.render({});
  std::vector<std::string> shown = texts(panel);
  EXPECT_TRUE(has(shown, "Passwort-Prüfung"));
  EXPECT_TRUE(has(shown, kBreachIdleText));
  // Stops the test when the button is missing, because the next line dereferences it.
  ASSERT_NE(buttonLabelled(panel, "Prüfung starten"), nullptr);
  buttonLabelled(panel, "Prüfung starten")->clicked();
  EXPECT_EQ(starts, 1);

  panel.render(testing::breachResultsFixture(true));
  shown = texts(panel);
  EXPECT_TRUE(has(shown, "Prüfe 3 / 4..."));
  EXPECT_EQ(buttonLabelled(panel, "Prüfung starten"), nullptr);
  ASSERT_EQ(testing::widgetsBelow<Gtk::ProgressBar>(panel).size(), 1u);
  // The fraction is the fixture's progress value passed through, and 0.75 has an exact binary
  // form.
  EXPECT_DOUBLE_EQ(testing::widgetsBelow<Gtk::ProgressBar>(panel)[0]->get_fraction(), 0.75);
  buttonLabelled(panel, "Abbrechen")->clicked();
  EXPECT_EQ(cancels, 1);

  // The same panel goes from running to finished, so this also covers replacing the progress bar
  // state with results.
  panel.render(testing::breachResultsFixture(false));
  shown = texts(panel);
  for (const char* text :
       {"1 Passwort kompromittiert", "10.4 Mio. Mal in Datenlecks gefunden",
        "Nicht in Datenlecks gefunden", "Prüfung nicht möglich (API-Fehler)",
        "1 Passwort ist sicher.", "1 Passwort konnte nicht geprüft werden (API-Fehler)."}) {
    EXPECT_TRUE(has(shown, text)) << text;
  }
  buttonLabelled(panel, "Passwort ändern")->clicked();
  // Only tile "a" of the fixture offers a password change, so the one button found must hand back
  // that id.
  EXPECT_EQ(changed, (std::vector<std::string>{"a"}));
  // Repeating the check uses the same start callback, which takes the count from 1 to 2.
  buttonLabelled(panel, "Erneut")->clicked();
  EXPECT_EQ(starts, 2);
}

}  // namespace
}  // namespace brimlode::data_tools::views
