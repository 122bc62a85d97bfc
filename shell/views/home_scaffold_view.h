#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/stack.h>
#include <gtkmm/togglebutton.h>

#include <memory>
#include <optional>
#include <vector>

#include "shell/home_scaffold.h"
#include "shell/views/start_screen_view.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// The pages of the home screen, one factory per destination, registered through ShellExtensions:
// "Tresor", "OTP" and "Generator" by the vault screens, "Einstellungen" by the settings page.
//
// How a page is hosted:
// - The factory runs once, when the home screen is built (after each unlock), with the home
//   screen's context: its navigator, bar, dialogs, link opener and the root's services
//   (`context.appServices()->get<core::VaultService>()`). A page pushes its own pages and dialogs
//   on `context.navigator()`.
// - The page is kept while another destination is shown (its widget stays in a stack, hidden),
//   so its scroll position and input stay; setPageVisible() tells it when it becomes the visible
//   page and when it stops being it (each page hears its state once at the start).
// - dispose() runs once, when the home screen goes (the vault locked), before the widget is
//   released; the page must stop its flows there and empty its fields.
// - A destination without a factory is left out of the navigation.
struct HomePageFactories {
  StartPageFactory vault;
  StartPageFactory otp;
  StartPageFactory generator;
  StartPageFactory settings;

  const StartPageFactory& of(HomeDestination destination) const;
};

// The home screen on the window: the selected page with the navigation between the four
// destinations, as a rail with labels beside the page on windows 900 or more wide and as a bar
// below the page on narrower ones.
class HomeScaffoldView final : public WidgetScreen {
 public:
  static constexpr int kRailMinWidth = 900;

  HomeScaffoldView(ScreenContext& context, const HomePageFactories& pages, HomeStartTasks tasks);
  ~HomeScaffoldView() override;

  std::string typeName() const override { return "HomeScaffold"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *box_; }

  HomeScaffold& controller() { return *controller_; }
  bool railShown() const { return wide_; }
  // The navigation's button of a destination (an index into controller().destinations()) in the
  // rail or in the bottom bar, and its badge.
  Gtk::ToggleButton& destinationButton(int index, bool inRail);
  Gtk::Label& badge(int index, bool inRail);
  WidgetScreen& page(int index) { return *pages_[index]; }

 private:
  struct Destination {
    Gtk::ToggleButton* button;
    Gtk::Image* icon;
    Gtk::Label* badge;
  };
  class Layout;

  Destination buildDestination(int index, Gtk::Box& into, Gtk::Orientation orientation);
  void render();
  void onWidth(int width);
  void applyLayout();
  void afterNextFrame(std::function<void()> callback);
  void showBrowserExtensionDialog();

  ScreenContext& context_;
  Gtk::Box* box_;
  Gtk::Box* rail_ = nullptr;
  Gtk::Separator* divider_ = nullptr;
  Gtk::Stack* stack_ = nullptr;
  Gtk::Box* bar_ = nullptr;
  std::vector<Destination> railButtons_;
  std::vector<Destination> barButtons_;
  std::vector<std::unique_ptr<WidgetScreen>> pages_;
  std::optional<HomeScaffold> controller_;
  platform::Subscription changes_;
  int visiblePage_ = -1;
  bool wide_ = false;
  bool rendering_ = false;
};

}  // namespace brimlode::shell::views
