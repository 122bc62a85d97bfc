#pragma once

#include <gtkmm/container.h>

#include <vector>

namespace brimlode::data_tools::testing {

// The widgets of type W below `root` (itself included), in tree order.
template <class W>
std::vector<W*> widgetsBelow(Gtk::Widget& root) {
  std::vector<W*> found;
  if (auto* match = dynamic_cast<W*>(&root)) found.push_back(match);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      for (W* inner : widgetsBelow<W>(*child)) found.push_back(inner);
    }
  }
  return found;
}

}  // namespace brimlode::data_tools::testing
