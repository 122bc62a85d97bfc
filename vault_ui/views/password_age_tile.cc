/*
 * Builds a warning icon and a coloured text from the note computed for an entry, or stays an
 * empty, hidden box when there is no note.
 */
#include "vault_ui/views/password_age_tile.h"

#include <glibmm/markup.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "vault_ui/password_age_note.h"

namespace brimlode::vault_ui::views {

PasswordAgeTile::PasswordAgeTile(const core::VaultEntry& entry, int64_t nowMs)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  std::optional<PasswordAgeNote> note = PasswordAgeNote::of(entry, nowMs);
  // Keeps a parent's show_all from revealing an empty tile. It also blocks show_all on the tile
  // itself, so the children and the box are shown one by one below.
  set_no_show_all(true);
  if (!note) return;
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_BUTTON);
  icon->set_pixel_size(14);
  pack_start(*icon, Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>();
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_markup("<span foreground=\"" + note->color + "\">" +
                   Glib::Markup::escape_text(note->text) + "</span>");
  pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  icon->show();
  text->show();
  show();
}

}  // namespace brimlode::vault_ui::views
