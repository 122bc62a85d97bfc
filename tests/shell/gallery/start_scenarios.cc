// The start screen's own page: the progress view while a vault opens.
#include <memory>
#include <optional>

#include "shell/views/start_screen_view.h"
#include "shell/views/widget_screen.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell::views::gallery {
namespace {

// Needs no services, only a clock and an empty route table. Both are declared before shell,
// because its constructor takes them.
struct ProgressStage {
  explicit ProgressStage(Gtk::Window& window) : shell(window, routes, clock, nullptr) {
    start.emplace(shell.navigator().push(RouteKind::page, {}, [](ScreenContext&) {
      return std::make_unique<PlainWidgetScreen>("StartScreen", buildOpeningProgressView);
    }));
  }

  // Nothing here moves this clock, so the page is drawn at its starting time.
  brimlode::testing::VirtualClock clock;
  RouteTable routes;
  WindowShell shell;
  // Empty until the constructor's body pushes the page, and destroyed before shell.
  std::optional<platform::Task<Navigator::Result>> start;
};

const GalleryRegistration openingProgress{
    {"start-opening-progress", 480, 720, [](Gtk::Window& window) {
       return GalleryScene{nullptr, nullptr, std::make_shared<ProgressStage>(window)};
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
