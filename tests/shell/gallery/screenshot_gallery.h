#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brimlode::shell::views::gallery {

// What a scenario shows: a managed page widget for the window, or nothing when the scenario
// filled the window itself; the widget that holds the keyboard focus; what must live while the
// window is rendered.
struct GalleryScene {
  Gtk::Widget* page = nullptr;
  Gtk::Widget* focus = nullptr;
  std::shared_ptr<void> keepAlive;
};

// One screen with its fixture data, rendered in both themes as "<name>-<theme>.png".
struct GalleryScenario {
  std::string name;
  int width;
  int height;
  std::function<GalleryScene(Gtk::Window& window)> build;
};

// Every registered scenario, in registration order within a file.
std::vector<GalleryScenario>& galleryScenarios();

// Registers a scenario at start-up: `const GalleryRegistration r{{"name", w, h, build}};`
struct GalleryRegistration {
  explicit GalleryRegistration(GalleryScenario scenario) {
    galleryScenarios().push_back(std::move(scenario));
  }
};

}  // namespace brimlode::shell::views::gallery
