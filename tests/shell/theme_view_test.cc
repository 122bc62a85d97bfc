/*
 * Checks what the themed widgets put on the screen, by reading pixels, labels and allocations from
 * real windows on a test display. The fixture starts the toolkit and then installs the style
 * provider, so each test begins with a theme in force. The tests change the mode or the desktop
 * brightness through the fixture's references and look at the window after a snapshot.
 */
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <optional>
#include <stdexcept>
#include <tuple>

#include "shell/views/centered_page_body.h"
#include "shell/views/error_placeholder.h"
#include "shell/views/section_title.h"
#include "tests/fakes/recording_crash_sink.h"
#include "tests/shell/themed_display.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"

namespace brimlode::shell::views {
namespace {

using core::ThemeModeOption;

// The display is a member, so it is built before the toolkit is up; its provider therefore stays
// empty until SetUp installs it. The two references point into the display and must be declared
// after it.
class ThemeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once and the test body does not run, so the provider is
    // never installed without a display.
    ASSERT_TRUE(testing::initGtk()) << "no X display";
    display_.install();
  }

  testing::ThemedDisplay display_;
  ThemeSettings& settings_ = display_.settings;
  brimlode::testing::FakePlatformBrightness& platform_ = display_.platform;
};

TEST_F(ThemeViewTest, AModeChangeRepaintsTheBuiltPageWithoutRebuildingIt) {
  Gtk::Window window;
  window.set_default_size(200, 120);
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label text("Tresor");
  page.pack_start(text, Gtk::PACK_SHRINK);
  window.add(page);

  // The label is packed at the top without expanding, so the point 2, 110 near the bottom left of
  // the 200 by 120 window shows bare background and not text.
  EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 2, 110), "#0A0A0A");

  settings_.setMode(ThemeModeOption::light);
  EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 2, 110), "#F5F5F5");
  // The child is still the same box, so the new colour came from restyling and not from a new
  // page.
  EXPECT_EQ(window.get_child(), &page);

  // From here the desktop brightness decides, so setting it to dark must bring back the first
  // colour.
  settings_.setMode(ThemeModeOption::system);
  platform_.set(Brightness::dark);
  EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 2, 110), "#0A0A0A");
  brimlode::testing::drainMainContext();
}

TEST_F(ThemeViewTest, AFailingPartShowsThePlaceholderAndTheRestOfTheScreenWorks) {
  // Nothing hands the sink to the guarded build, so it has to exist before the builder throws for
  // the error to reach it.
  brimlode::testing::RecordingCrashSink sink;
  Gtk::Window window;
  window.set_default_size(480, 240);
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL);
  Gtk::Widget* part = buildGuarded(
      "the entry list", []() -> Gtk::Widget* { throw std::runtime_error("list model broken"); });
  page.pack_start(*part, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button beside("Weiter");
  int clicks = 0;
  beside.signal_clicked().connect([&] { ++clicks; });
  page.pack_start(beside, Gtk::PACK_SHRINK);
  window.add(page);
  testing::snapshot(window);

  std::vector<Gtk::Label*> labels = testing::labelsBelow(*part);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->get_text(),
            "Ein Anzeigefehler ist aufgetreten.\n"
            "Bitte wechseln Sie den Tab oder starten Sie die App neu.");
  EXPECT_EQ(labels[0]->get_justify(), Gtk::JUSTIFY_CENTER);
  EXPECT_EQ(labels[0]->property_margin_top().get_value(), 24);
  EXPECT_EQ(labels[0]->property_margin_start().get_value(), 24);
  EXPECT_EQ(sink.errors, std::vector<std::string>{"list model broken"});

  testing::clickWidget(beside);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ThemeViewTest, APageBodyIsCentredAndAtMost600Wide) {
  // Window width, expected left edge and expected body width. At 900 the body stops at 600 and the
  // rest is split, (900 - 600) / 2 = 150; at 420 it is under the limit and takes the whole width
  // from 0.
  for (auto [windowWidth, bodyX, bodyWidth] :
       {std::tuple{900, 150, 600}, std::tuple{420, 0, 420}}) {
    SCOPED_TRACE(windowWidth);
    Gtk::Window window;
    window.set_default_size(windowWidth, 200);
    CenteredPageBody body;
    SectionTitle title("SICHERHEIT");
    body.add(title);
    window.add(body);
    testing::snapshot(window);
    int x = 0;
    int y = 0;
    // Translation fails unless both widgets are realized, so it has to follow the snapshot. The
    // title fills the body, so its origin and width stand for those of the body.
    ASSERT_TRUE(title.translate_coordinates(window, 0, 0, x, y));
    EXPECT_EQ(x, bodyX);
    EXPECT_EQ(title.get_allocated_width(), bodyWidth);
  }
}

}  // namespace
}  // namespace brimlode::shell::views
