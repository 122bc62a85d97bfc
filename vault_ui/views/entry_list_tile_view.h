#pragma once

#include <gtkmm/box.h>

#include "vault_ui/entry_list_tile.h"

namespace brimlode::vault_ui::views {

// One entry of the list: the category icon in its box, the title with the favourite, TOTP and
// reused-password markers, the subtitle with the category badge, the first tags and a chevron.
// What a click does is the list's.
class EntryListTile final : public Gtk::Box {
 public:
  explicit EntryListTile(const vault_ui::EntryListTile& tile);
};

}  // namespace brimlode::vault_ui::views
