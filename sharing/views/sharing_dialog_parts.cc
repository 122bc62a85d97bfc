/*
 * Builds the common pieces of the sharing dialogs: a titled column, captioned text fields and a
 * row of buttons. A dialog makes the column first and then passes it to the helpers, which append
 * to it, so the order of the calls is the order on screen. The widgets are managed, so the
 * container they are packed into owns them.
 */
#include "sharing/views/sharing_dialog_parts.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>

#include "shell/app_theme.h"
#include "shell/views/dialog_text.h"

namespace brimlode::sharing::views {

Gtk::Box* dialogColumn(const std::string& title) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  // A height of -1 sets no minimum, so the column grows with its content.
  column->set_size_request(shell::views::kDialogWidth, -1);
  auto* heading = Gtk::make_managed<Gtk::Label>();
  // The title is escaped because it goes into markup, where a plain "&" or "<" would break the
  // parsing.
  heading->set_markup("<b><big>" + Glib::Markup::escape_text(title) + "</big></b>");
  heading->set_xalign(0);
  column->pack_start(*heading, Gtk::PACK_SHRINK);
  return column;
}

Gtk::Entry* addLabelledEntry(Gtk::Box& column, const std::string& caption,
                             const std::string& hint) {
  auto* label = Gtk::make_managed<Gtk::Label>(caption);
  label->set_xalign(0);
  label->get_style_context()->add_class(shell::style::kSecondaryText);
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_placeholder_text(hint);
  field->get_accessible()->set_name(caption);
  // The group's spacing of 4, against the 12 of a dialog column, keeps a caption visibly with its
  // own field.
  auto* group = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  group->pack_start(*label, Gtk::PACK_SHRINK);
  group->pack_start(*field, Gtk::PACK_SHRINK);
  column.pack_start(*group, Gtk::PACK_SHRINK);
  return field;
}

Gtk::Box* addButtonRow(Gtk::Box& column) {
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  column.pack_start(*buttons, Gtk::PACK_SHRINK);
  return buttons;
}

Gtk::Button* flatButton(const std::string& label) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  button->get_style_context()->add_class("flat");
  return button;
}

Gtk::Button* filledButton(const std::string& label) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  button->get_style_context()->add_class("suggested-action");
  return button;
}

}  // namespace brimlode::sharing::views
