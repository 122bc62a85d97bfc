/*
 * Makes a button whose content is a centred row of an optional icon and a label; a null icon name
 * or style class is simply left out.
 */
#include "shell/views/labelled_button.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

namespace brimlode::shell::views {

Gtk::Button* makeLabelledButton(const std::string& text, const char* iconName,
                                const char* styleClass) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_CENTER);
  if (iconName != nullptr) {
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
    row->pack_start(*icon, Gtk::PACK_SHRINK);
  }
  row->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
  button->add(*row);
  if (styleClass != nullptr) button->get_style_context()->add_class(styleClass);
  // The text sits in a label nested inside the row, so the button is given its accessible name
  // explicitly.
  button->get_accessible()->set_name(text);
  return button;
}

}  // namespace brimlode::shell::views
