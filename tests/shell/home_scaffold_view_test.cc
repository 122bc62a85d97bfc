/*
 * Drives HomeScaffoldView in a window on a test display and checks what a user would see: which
 * buttons are mapped, where they lie, which is selected and what the badges say. Each destination
 * has two buttons, one in the bottom bar and one in the side rail, and the window's width decides
 * which set shows. GTK applies sizes and mapping from the main loop, so the tests let it run after
 * a resize or click before they measure. The fixture opens the view in bar mode, just under the
 * rail's width.
 */
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <optional>
#include <vector>

#include "shell/views/home_scaffold_view.h"
#include "tests/shell/home_test_pages.h"
#include "tests/shell/services_window_fixture.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views {
namespace {

using brimlode::testing::drainMainContext;
using brimlode::testing::iterateMainContextWhile;

// The home screen with four test pages on a window of the test display.
class HomeScaffoldViewTest : public brimlode::testing::ServicesWindowTest {
 protected:
  // 899 is the last width at which the tests expect the bar, so a test that never resizes works
  // with the bar's buttons. A failed ASSERT here makes gtest skip the test body, so view_ is not
  // used while null.
  void SetUp() override {
    ASSERT_TRUE(ready) << "no X display";
    view_ = showPage<HomeScaffoldView>(899, 640, [](ScreenContext& context) {
      return std::make_unique<HomeScaffoldView>(context, brimlode::testing::allHomeTestPages(),
                                                HomeStartTasks{});
    });
  }
  // The resize is just a request, so the loop runs until the new width is allocated, the matching
  // navigation is chosen and the last button has a place. A GTK 3 widget that was never laid out
  // has y = -1, hence the test for a negative y. Without that wait placeOf could measure stale
  // positions.
  void resizeTo(int width) {
    window_.resize(width, 640);
    const bool wide = width >= HomeScaffoldView::kRailMinWidth;
    // Until the navigation shown has been laid out.
    iterateMainContextWhile([&] {
      return window_.get_allocated_width() != width || view_->railShown() != wide ||
             view_->destinationButton(3, wide).get_allocation().get_y() < 0;
    });
    drainMainContext();
  }
  // Where a destination's button lies in the window.
  std::pair<int, int> placeOf(int index, bool inRail) {
    Gtk::Widget& button = view_->destinationButton(index, inRail);
    int x = 0;
    int y = 0;
    button.translate_coordinates(window_, 0, 0, x, y);
    return {x, y};
  }

  // Borrowed: the factory hands the view over as a unique_ptr, and this pointer is just for
  // looking at it.
  HomeScaffoldView* view_ = nullptr;
};

TEST_F(HomeScaffoldViewTest, BarBelowTheNarrowWindowAndRailBesideTheWideOne) {
  resizeTo(899);
  ASSERT_FALSE(view_->railShown());
  for (int index = 0; index < 4; ++index) {
    // Both sets of buttons exist at the same time, so the mapped state tells which one is on
    // screen. In the bar the buttons share one y and their x grows with the index; in the rail
    // below it is the other way round.
    EXPECT_TRUE(view_->destinationButton(index, false).get_mapped());
    EXPECT_FALSE(view_->destinationButton(index, true).get_mapped());
    EXPECT_EQ(placeOf(index, false).second, placeOf(0, false).second) << index;
    if (index > 0) {
      EXPECT_GT(placeOf(index, false).first, placeOf(index - 1, false).first);
    }
  }
  // At the bottom, below the page.
  EXPECT_GT(placeOf(0, false).second, 640 - 100);

  // One pixel more is enough to swap the bar for the rail.
  resizeTo(900);
  ASSERT_TRUE(view_->railShown());
  for (int index = 0; index < 4; ++index) {
    EXPECT_TRUE(view_->destinationButton(index, true).get_mapped());
    EXPECT_FALSE(view_->destinationButton(index, false).get_mapped());
    EXPECT_EQ(placeOf(index, true).first, placeOf(0, true).first) << index;
    if (index > 0) {
      EXPECT_GT(placeOf(index, true).second, placeOf(index - 1, true).second);
    }
  }
}

TEST_F(HomeScaffoldViewTest, PagesKeepTheirInputAndTheBadgeFollowsTheInvitations) {
  EXPECT_TRUE(view_->destinationButton(0, false).get_active());
  view_->destinationButton(2, false).clicked();
  drainMainContext();
  EXPECT_EQ(view_->controller().selectedIndex(), 2);
  EXPECT_FALSE(view_->destinationButton(0, false).get_active());
  // The rail is hidden at this width, yet its button must follow the selection too, or a later
  // resize would show the wrong destination as active.
  EXPECT_TRUE(view_->destinationButton(2, true).get_active());
  // The page is the column built by homeTestPage, which packs its entry last. The reference cast
  // throws if the widget is no box; the pointer cast gives null if the last child is no entry,
  // which the assert catches.
  auto* field = dynamic_cast<Gtk::Entry*>(
      dynamic_cast<Gtk::Box&>(view_->page(2).widget()).get_children().back());
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->get_mapped());
  // The text must still be there after a switch away and back, which shows that the page is hidden
  // and not built anew.
  field->set_text("Xq7!pL-Generiert");

  view_->destinationButton(0, false).clicked();
  drainMainContext();
  EXPECT_FALSE(field->get_mapped());
  // A second click on the selected destination keeps it.
  view_->destinationButton(0, false).clicked();
  drainMainContext();
  EXPECT_TRUE(view_->destinationButton(0, false).get_active());
  view_->destinationButton(2, false).clicked();
  drainMainContext();
  EXPECT_TRUE(field->get_mapped());
  EXPECT_EQ(field->get_text(), "Xq7!pL-Generiert");

  EXPECT_FALSE(view_->badge(0, false).get_mapped());
  // No main loop run follows, so the badge has to change within the call. The text is checked in
  // the hidden rail as well, and a count of 0 hides the badge again.
  sync_.setInvitations(2);
  EXPECT_TRUE(view_->badge(0, false).get_mapped());
  EXPECT_EQ(view_->badge(0, false).get_text(), "2");
  EXPECT_EQ(view_->badge(0, true).get_text(), "2");
  EXPECT_FALSE(view_->badge(1, false).get_mapped());
  sync_.setInvitations(0);
  EXPECT_FALSE(view_->badge(0, false).get_mapped());
}

// Indexes count the destinations present, not the full set: with two factories given, the
// generator is at index 0, whereas it is at index 2 when all four pages exist.
TEST_F(HomeScaffoldViewTest, DestinationsWithoutAPageAreLeftOut) {
  HomePageFactories some;
  some.generator = brimlode::testing::homeTestPage("Generator");
  some.settings = brimlode::testing::homeTestPage("Einstellungen");
  HomeScaffoldView* partial = pushPage<HomeScaffoldView>([&](ScreenContext& context) {
    return std::make_unique<HomeScaffoldView>(context, some, HomeStartTasks{});
  });
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->controller().destinations(),
            (std::vector<HomeDestination>{HomeDestination::generator, HomeDestination::settings}));
  EXPECT_EQ(partial->controller().selectedIndex(), 0);
  EXPECT_EQ(partial->destinationButton(0, false).get_accessible()->get_name(), "Generator");
}

}  // namespace
}  // namespace brimlode::shell::views
