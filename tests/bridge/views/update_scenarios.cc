// The update dialog over a page: the offer, the download under way, the downloaded installer and
// a failed download.
#include <gtkmm/label.h>

#include <memory>
#include <vector>

#include "bridge/views/update_dialog.h"
#include "shell/views/widget_screen.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/support/main_loop.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell::views::gallery {
namespace {

using bridge::UpdateDialogState;
using bridge::UpdateDialogView;
using bridge::views::UpdateDialogPanel;

// A window with its shell, an empty page and the dialog's content on top as a dialog, rendered
// in the given step; no download runs.
struct UpdateStage {
  // The shell is built from routes and clock, so both members have to stay declared before it.
  explicit UpdateStage(Gtk::Window& window) : shell(window, routes, clock, nullptr) {
    shown.emplace_back(shell.navigator().push(RouteKind::page, {}, [](ScreenContext&) {
      return std::make_unique<PlainWidgetScreen>(
          "Page", [] { return Gtk::make_managed<Gtk::Label>("Tresor"); });
    }));
    brimlode::testing::drainMainContext();
  }

  GalleryScene show(const UpdateDialogView& view, bool focusInstall) {
    // The lambdas capture view by reference and set panel, so the screen must have been built by
    // the time the main context is drained; panel is null until then.
    shown.emplace_back(shell.navigator().push(RouteKind::dialog, {}, [&](ScreenContext&) {
      return std::make_unique<PlainWidgetScreen>("UpdateDialog", [&] {
        // Managed, so the widget tree owns the panel and the member is only a pointer to it. The
        // actions are empty, and render puts the wanted step on it directly.
        panel = Gtk::make_managed<UpdateDialogPanel>(state, bridge::views::UpdateDialogActions{});
        panel->render(view);
        return panel;
      });
    }));
    brimlode::testing::drainMainContext();
    // The cast gives both branches the common type Gtk::Widget*.
    Gtk::Widget* focus = focusInstall ? static_cast<Gtk::Widget*>(&panel->installButton())
                                      : &panel->downloadButton();
    return {nullptr, focus, nullptr};
  }

  brimlode::testing::VirtualClock clock;
  RouteTable routes;
  WindowShell shell;
  bridge::UpdateService service{{}, clock};
  // Refers to the service above, which therefore has to be declared first.
  UpdateDialogState state{{.available = true,
                           .currentVersion = "1.9.3",
                           .latestVersion = "1.10.0",
                           .releaseNotes = "Schnellere Synchronisation und kleinere Korrekturen "
                                           "beim Import."},
                          service};
  UpdateDialogPanel* panel = nullptr;
  // Declared last so that the tasks are destroyed before the shell whose navigator handed them
  // out.
  std::vector<platform::Task<Navigator::Result>> shown;
};

GalleryScene updateScene(Gtk::Window& window, const UpdateDialogView& view, bool focusInstall) {
  auto stage = std::make_shared<UpdateStage>(window);
  GalleryScene scene = stage->show(view, focusInstall);
  // The scene shares ownership of the stage. Without this the shell, the clock and the panel would
  // be gone as soon as the function returns, leaving the scene's focus pointer dangling.
  scene.keepAlive = stage;
  return scene;
}

const GalleryRegistration offer{{"update-offer", 480, 720, [](Gtk::Window& window) {
                                   return updateScene(window, {.percentText = "0 %"}, false);
                                 }}};
const GalleryRegistration progress{
    {"update-progress", 480, 720, [](Gtk::Window& window) {
       // The fraction and its text are separate fields and nothing here derives one from the
       // other, so 0.42 has to be paired with "42 %" by hand.
       return updateScene(window, {.downloading = true, .progress = 0.42, .percentText = "42 %"},
                          false);
     }}};
const GalleryRegistration done{
    {"update-downloaded", 480, 720, [](Gtk::Window& window) {
       // Here the focus goes to the install button; the other scenes pass false and focus the
       // download button.
       return updateScene(window, {.downloaded = true, .progress = 1, .percentText = "100 %"},
                          true);
     }}};
const GalleryRegistration failed{
    {"update-error", 480, 720, [](Gtk::Window& window) {
       // Neither downloading nor downloaded is set, so this view differs from the offer only in
       // its error text.
       return updateScene(
           window,
           {.percentText = "0 %",
            .errorText = "Fehler: Download fehlgeschlagen. Bitte Verbindung prüfen."},
           false);
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
