/*
 * Turns the data of one vault into a toggle button, reading it once at construction. Nothing here
 * follows later changes, so the owner has to build a new chip when the data differs.
 */
#include "vault_ui/views/vault_chip_view.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {}  // namespace

VaultChip::VaultChip(const vault_ui::VaultChip& chip, std::function<void()> onToggle) {
  get_style_context()->add_class(style::kChip);
  set_active(chip.selected);
  set_sensitive(chip.enabled());
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // The check mark reflects the data and not the button: a click changes the pressed state at
  // once, but the mark only with a new chip.
  if (chip.selected) {
    Gtk::Image* check = namedIcon("object-select-symbolic", 14);
    check->get_style_context()->add_class(style::kChipCheck);
    content->pack_start(*check, Gtk::PACK_SHRINK);
  }
  // A vault of another kind gets no icon here.
  if (chip.kind == vault_ui::VaultChip::Kind::firm) {
    content->pack_start(*namedIcon("network-workgroup-symbolic", 14), Gtk::PACK_SHRINK);
  } else if (chip.kind == vault_ui::VaultChip::Kind::shared) {
    content->pack_start(*namedIcon("emblem-shared-symbolic", 14), Gtk::PACK_SHRINK);
  }
  content->pack_start(*Gtk::make_managed<Gtk::Label>(chip.name), Gtk::PACK_SHRINK);
  if (chip.locked)
    content->pack_start(*namedIcon("changes-prevent-symbolic", 12), Gtk::PACK_SHRINK);
  add(*content);
  // Names the button after the vault alone, as its content is a box of icons and a label.
  get_accessible()->set_name(chip.name);
  // Set before the handler, so that only the user's toggles reach it.
  signal_toggled().connect(std::move(onToggle));
  show_all();
}

}  // namespace brimlode::vault_ui::views
