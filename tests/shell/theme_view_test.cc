#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <optional>
#include <stdexcept>

#include "shell/effective_theme.h"
#include "shell/theme_settings.h"
#include "shell/views/error_placeholder.h"
#include "shell/views/theme_provider.h"
#include "tests/fakes/fake_platform_brightness.h"
#include "tests/fakes/recording_crash_sink.h"
#include "tests/shell/view_test_support.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::shell::views {
namespace {

using core::ThemeModeOption;

class ThemeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::initGtk()) << "no X display";
    provider_.emplace(theme_, Gdk::Screen::get_default());
  }

  brimlode::testing::TempHome home_;
  platform::Preferences preferences_{home_.dataHome() / "preferences.json"};
  ThemeSettings settings_{preferences_};
  brimlode::testing::FakePlatformBrightness platform_;
  EffectiveTheme theme_{settings_, platform_};
  std::optional<ThemeProvider> provider_;
};

TEST_F(ThemeViewTest, AModeChangeRepaintsTheBuiltPageWithoutRebuildingIt) {
  Gtk::Window window;
  window.set_default_size(200, 120);
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label text("Tresor");
  page.pack_start(text, Gtk::PACK_SHRINK);
  window.add(page);

  EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 2, 110), "#0A0A0A");

  settings_.setMode(ThemeModeOption::light);
  EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 2, 110), "#F5F5F5");
  EXPECT_EQ(window.get_child(), &page);

  settings_.setMode(ThemeModeOption::system);
  platform_.set(Brightness::dark);
  EXPECT_EQ(testing::pixelColour(testing::snapshot(window), 2, 110), "#0A0A0A");
  brimlode::testing::drainMainContext();
}

TEST_F(ThemeViewTest, AFailingPartShowsThePlaceholderAndTheRestOfTheScreenWorks) {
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

}  // namespace
}  // namespace brimlode::shell::views
