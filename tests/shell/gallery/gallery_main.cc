// Renders every registered scenario in the dark and the light theme into the folder given as the
// only argument, as "<scenario>-<theme>.png". Ends with status 0 only when every image was written.
#include <gtkmm/window.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "shell/views/error_placeholder.h"
#include "shell/views/gtk_error_hook.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/themed_display.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views::gallery {

// The registrations in the scenario files run during static initialisation, whose order between
// files is not fixed. A function-local static is created by whichever call comes first, so the
// list exists before anything is added.
std::vector<GalleryScenario>& galleryScenarios() {
  static std::vector<GalleryScenario> scenarios;
  return scenarios;
}

namespace {

void render(const GalleryScenario& scenario, const std::filesystem::path& file) {
  Gtk::Window window;
  window.set_default_size(scenario.width, scenario.height);
  // Declared outside the builder lambda so that `keepAlive` holds the scenario's objects until the
  // image is written.
  GalleryScene scene;
  Gtk::Widget* page = buildGuarded(scenario.name, [&]() -> Gtk::Widget* {
    scene = scenario.build(window);
    return scene.page;
  });
  if (page != nullptr) window.add(*page);
  // Comes after add(), because the focus widget must already be inside this window.
  if (scene.focus != nullptr) window.set_focus(*scene.focus);
  window.show_all();
  testing::giveWindowFocus(window);
  testing::snapshot(window)->write_to_png(file.string());
}

int renderAll(const std::filesystem::path& folder) {
  if (!testing::initGtk()) {
    std::cerr << "gallery: no display\n";
    return 1;
  }
  installGtkErrorHook();
  std::filesystem::create_directories(folder);
  testing::ThemedDisplay display;
  display.install();

  int missing = 0;
  // Both passes share one process, so services that scenarios keep in static variables enter the
  // light pass with the state the dark pass left.
  for (auto [mode, themeName] : {std::pair{core::ThemeModeOption::dark, "dark"},
                                 std::pair{core::ThemeModeOption::light, "light"}}) {
    display.settings.setMode(mode);
    for (const GalleryScenario& scenario : galleryScenarios()) {
      const std::filesystem::path file = folder / (scenario.name + "-" + themeName + ".png");
      // Deletes an image from an earlier run; otherwise the exists() check below would count it as
      // written.
      std::filesystem::remove(file);
      render(scenario, file);
      if (std::filesystem::exists(file)) {
        std::cout << file.string() << "\n";
      } else {
        std::cerr << "gallery: not written: " << file.string() << "\n";
        ++missing;
      }
    }
  }
  // An empty scenario list leaves `missing` at 0, so it is tested separately and also gives status
  // 1.
  return missing == 0 && !galleryScenarios().empty() ? 0 : 1;
}

}  // namespace
}  // namespace brimlode::shell::views::gallery

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <output folder>\n";
    return 2;
  }
  try {
    return brimlode::shell::views::gallery::renderAll(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "gallery: " << e.what() << "\n";
    return 1;
  }
}
