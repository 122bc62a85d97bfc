#pragma once

#include <cairomm/surface.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

namespace brimlode::shell::views::testing {

// Opens the display and readies gtkmm; false without a display.
bool initGtk();

// Shows the window, lets it lay out and paint, and draws it into an image of its size.
Cairo::RefPtr<Cairo::ImageSurface> snapshot(Gtk::Window& window);

// "#RRGGBB" of a pixel of the image.
std::string pixelColour(const Cairo::RefPtr<Cairo::ImageSurface>& image, int x, int y);

// Gives the window the keyboard focus as the desktop would, so that focus rings are drawn.
void giveWindowFocus(Gtk::Window& window);

// Presses and releases the first mouse button over the middle of a shown widget, through the
// toolkit's event handling.
void clickWidget(Gtk::Widget& widget);

// The labels below `root` (itself included), in tree order.
std::vector<Gtk::Label*> labelsBelow(Gtk::Widget& root);

}  // namespace brimlode::shell::views::testing
