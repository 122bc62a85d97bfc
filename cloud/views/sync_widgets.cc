/*
 * Small factories for the managed labels, icons, cards and buttons of the sync page. They hand
 * back widgets that are not yet shown; the container that takes them owns them, and a show_all()
 * further up makes them visible.
 */
#include "cloud/views/sync_widgets.h"

#include <glibmm/markup.h>
#include <gtkmm/spinner.h>

#include "shell/app_theme.h"
#include "shell/views/labelled_button.h"

namespace brimlode::cloud::views {

Gtk::Label* syncText(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0.0f);
  label->set_line_wrap(true);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

Gtk::Label* syncHeading(const std::string& text) {
  Gtk::Label* label = syncText(text);
  // The text is escaped because set_markup() parses it: a bare ampersand or less-than sign in a
  // title would otherwise make the markup invalid.
  label->set_markup("<b>" + Glib::Markup::escape_text(text) + "</b>");
  return label;
}

Gtk::Image* syncIcon(const char* iconName, const char* styleClass) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name(iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  // Keeps the icon level with the top of a wrapped text beside it; callers may override this, as
  // the provider tiles do.
  image->set_valign(Gtk::ALIGN_START);
  if (styleClass != nullptr) image->get_style_context()->add_class(styleClass);
  return image;
}

Gtk::Box* syncCard(int spacing) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  card->get_style_context()->add_class(shell::style::kCard);
  return card;
}

Gtk::Button* progressButton(const std::string& text, bool busy, const char* styleClass) {
  Gtk::Button* button = shell::views::makeLabelledButton(text, nullptr, styleClass);
  if (busy) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->start();
    // Relies on makeLabelledButton() putting a Gtk::Box inside the button. The spinner is appended
    // there and then moved to position 0, before the text.
    auto* row = dynamic_cast<Gtk::Box*>(button->get_child());
    row->pack_start(*spinner, Gtk::PACK_SHRINK);
    row->reorder_child(*spinner, 0);
    button->set_sensitive(false);
  }
  return button;
}

}  // namespace brimlode::cloud::views
