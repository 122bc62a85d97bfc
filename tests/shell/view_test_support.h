#pragma once

#include <cairomm/surface.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "platform/async/task.h"
#include "shell/navigator.h"

namespace brimlode::shell::views::testing {

// Pushes a page that shows only "Start", as the home under the screens a test opens.
platform::Task<Navigator::Result> pushStartPage(Navigator& navigator);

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
// The same at a point in the widget's own coordinates.
void clickWidgetAt(Gtk::Widget& widget, double x, double y);

// Drags with the first mouse button from the middle of a shown widget by (dx, dy).
void dragWidget(Gtk::Widget& widget, double dx, double dy);

// Presses and releases a key on the window, through the toolkit's event handling.
void pressKey(Gtk::Window& window, guint keyval);

// The same two as the window system delivers them: through the display's event queue, so that
// the program's own event handler sees them first.
void clickAsUser(Gtk::Widget& widget);
void pressKeyAsUser(Gtk::Window& window, guint keyval);

// The first button below `root` whose label is `label`, or nullptr.
Gtk::Button* buttonLabelled(Gtk::Widget& root, const std::string& label);
// The first shown button below `root` that assistive technology reads as `name`.
Gtk::Button* buttonNamed(Gtk::Widget& root, const std::string& name);

// The widgets below `root` (itself included) whose accessible name is `name`, in tree order.
std::vector<Gtk::Widget*> widgetsNamed(Gtk::Widget& root, const std::string& name);

// The labels below `root` (itself included), in tree order.
std::vector<Gtk::Label*> labelsBelow(Gtk::Widget& root);

}  // namespace brimlode::shell::views::testing
