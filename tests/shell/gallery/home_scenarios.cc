// The home screen with test pages: the bottom bar of a narrow window, the rail of a wide one, the
// invitation badge and the browser-extension offer.
#include <memory>
#include <vector>

#include "shell/views/browser_extension_dialog_view.h"
#include "shell/views/home_scaffold_view.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/home_test_pages.h"
#include "tests/shell/unlock_screen_fixture.h"

namespace brimlode::shell::views::gallery {
namespace {

// One instance serves all scenes of this file in both themes. It is created on first use, when a
// scene is built, and changes made by one scene are still there for the next.
brimlode::testing::UnlockScreenServices& homeServices() {
  static brimlode::testing::UnlockScreenServices services;
  return services;
}

// A window with its shell and the home screen over four test pages.
struct HomeStage {
  explicit HomeStage(Gtk::Window& window)
      : services(homeServices()),
        shell(window, routes, services.clock_, nullptr, &services.services_) {
    // The services are shared, so the two invitations set by the badge scene would otherwise show
    // up in scenes built after it.
    services.sync_.setInvitations(0);
    // The task for the route's result is stored in `pages`, because a discarded one would be
    // destroyed at the end of the statement.
    pages.emplace_back(shell.navigator().push(RouteKind::page, {}, [this](ScreenContext& context) {
      auto view = std::make_unique<HomeScaffoldView>(context, brimlode::testing::allHomeTestPages(),
                                                     HomeStartTasks{});
      // A plain pointer for the scenes to use; ownership passes on with the returned unique_ptr.
      home = view.get();
      return view;
    }));
    brimlode::testing::drainMainContext();
  }

  brimlode::testing::UnlockScreenServices& services;
  // Declared before `shell`, which is constructed with it, and so destroyed after it.
  RouteTable routes;
  WindowShell shell;
  std::vector<platform::Task<Navigator::Result>> pages;
  HomeScaffoldView* home = nullptr;
};

// `rail`: the window is wide enough for the rail, whose selected button then has the focus.
template <typename Prepare>
GalleryScene homeScene(Gtk::Window& window, bool rail, Prepare prepare) {
  auto stage = std::make_shared<HomeStage>(window);
  prepare(*stage);
  // Lets the changes made by `prepare` take effect before the selection is read, since the wide
  // scene picks its destination there.
  brimlode::testing::drainMainContext();
  const int selected = stage->home->controller().selectedIndex();
  // The null page tells render() to add nothing, as the shell was given the window and fills it
  // itself.
  return {nullptr, &stage->home->destinationButton(selected, rail), stage};
}

const GalleryRegistration narrow{{"home-narrow", 480, 720, [](Gtk::Window& window) {
                                    return homeScene(window, false, [](HomeStage&) {});
                                  }}};

const GalleryRegistration wide{{"home-wide", 1000, 640, [](Gtk::Window& window) {
                                  return homeScene(window, true, [](HomeStage& stage) {
                                    stage.home->controller().selectDestination(2);
                                  });
                                }}};

const GalleryRegistration badge{{"home-badge", 480, 720, [](Gtk::Window& window) {
                                   return homeScene(window, false, [](HomeStage& stage) {
                                     // Runs after the stage's constructor has reset the count to
                                     // 0, so the badge scene reliably has two invitations.
                                     stage.services.sync_.setInvitations(2);
                                   });
                                 }}};

const GalleryRegistration offer{
    {"home-extension-offer", 480, 720, [](Gtk::Window& window) {
       return homeScene(window, false, [](HomeStage& stage) {
         BrowserExtensionOffer offer(stage.services.preferences_, stage.services.clock_,
                                     "store.example.test");
         // Pushed over the home page and kept in the same vector, so the dialog's task lives as
         // long as the stage. The builder copies `offer`, and so does not depend on the local
         // variable, which ends with this lambda.
         stage.pages.emplace_back(
             stage.shell.navigator().push(RouteKind::dialog, {}, [offer](ScreenContext& dialog) {
               return std::make_unique<PlainWidgetScreen>("BrowserExtensionDialog", [&] {
                 return buildBrowserExtensionDialog(dialog, offer);
               });
             }));
       });
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
