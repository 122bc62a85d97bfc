#pragma once

#include <glibmm/main.h>
#include <gtkmm/container.h>
#include <gtkmm/image.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace brimlode::vault_ui::views {

// A managed image of a named icon at a size in pixels.
inline Gtk::Image* namedIcon(const std::string& name, int size) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name(name, Gtk::ICON_SIZE_BUTTON);
  image->set_pixel_size(size);
  return image;
}

inline void setShown(Gtk::Widget& widget, bool shown) {
  if (shown) {
    widget.show();
  } else {
    widget.hide();
  }
}

// The children are managed: each goes when it leaves its container.
inline void removeChildren(Gtk::Container& container) {
  for (Gtk::Widget* child : container.get_children()) container.remove(*child);
}

// Runs the step once at the next idle turn of that priority, unless it is pending already.
inline void runOnceWhenIdle(sigc::connection& pending, int priority, std::function<void()> step) {
  if (pending.connected()) return;
  pending = Glib::signal_idle().connect(
      [step = std::move(step)] {
        step();
        return false;
      },
      priority);
}

}  // namespace brimlode::vault_ui::views
