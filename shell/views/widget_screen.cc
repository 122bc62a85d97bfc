/*
 * Clears the text fields of a widget tree by recursion and builds a plain screen's widget through
 * the error guard.
 */
#include "shell/views/widget_screen.h"

#include <gtkmm/container.h>
#include <gtkmm/entry.h>

#include "shell/views/error_placeholder.h"

namespace brimlode::shell::views {

void emptyTextFields(Gtk::Widget& root) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&root)) entry->set_text("");
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) emptyTextFields(*child);
  }
}

// typeName_ is declared before widget_, so the guard reads the filled member and not the
// moved-from parameter.
PlainWidgetScreen::PlainWidgetScreen(std::string typeName,
                                     const std::function<Gtk::Widget*()>& build)
    : typeName_(std::move(typeName)), widget_(buildGuarded(typeName_, build)) {}

}  // namespace brimlode::shell::views
