/*
 * Turns the prepared display data of one entry into a finished row of GTK widgets. The constructor
 * packs the icon, the text column and the chevron, and leaves the title row and the tag chips to
 * two helpers, which build their parts with styledIcon and styledLabel. Optional values in the
 * data decide which parts exist at all. The tile keeps no pointers to its parts, so changed data
 * needs a new tile. The parts are managed widgets, freed with the container they are packed into.
 */
#include "vault_ui/views/entry_list_tile_view.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr int kMarkerSize = 14;

// The pixel size takes precedence over the named button size, so the icon is drawn at the given
// size.
Gtk::Image* styledIcon(const std::string& name, int size, const char* styleClass) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name(name, Gtk::ICON_SIZE_BUTTON);
  image->set_pixel_size(size);
  image->get_style_context()->add_class(styleClass);
  return image;
}

Gtk::Label* styledLabel(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class(styleClass);
  return label;
}

// The qualified name means the plain data here; inside this namespace the bare EntryListTile is
// the widget class.
Gtk::Widget* titleLine(const vault_ui::EntryListTile& tile) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  Gtk::Label* title = styledLabel(tile.title, style::kTileTitle);
  title->set_xalign(0);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  line->pack_start(*title, Gtk::PACK_SHRINK);
  if (tile.favoriteMarker) {
    line->pack_start(*styledIcon("starred-symbolic", kMarkerSize, style::kFavoriteMarker),
                     Gtk::PACK_SHRINK);
  }
  if (tile.totpMarker) {
    line->pack_start(*styledIcon("appointment-soon-symbolic", kMarkerSize, style::kTotpMarker),
                     Gtk::PACK_SHRINK);
  }
  if (tile.reusedMarker) {
    Gtk::Image* warning = styledIcon("dialog-warning-symbolic", kMarkerSize, style::kWarningMarker);
    warning->set_tooltip_text(kReusedPasswordTooltip);
    // An icon alone has no text for a screen reader, so the tooltip's words are its accessible
    // name too.
    warning->get_accessible()->set_name(kReusedPasswordTooltip);
    line->pack_start(*warning, Gtk::PACK_SHRINK);
  }
  return line;
}

// The first tags and the "+N" chip in one row; a long tag is cut with an ellipsis.
Gtk::Widget* tagChips(const vault_ui::EntryListTile& tile) {
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  // A copy, because the tile is const and the chip for the remaining tags is appended: two tags
  // and "+3" give three chips.
  std::vector<std::string> texts = tile.tagChips;
  if (tile.moreTags) texts.push_back(*tile.moreTags);
  for (const std::string& text : texts) {
    Gtk::Label* chip = styledLabel(text, style::kTagChip);
    chip->set_ellipsize(Pango::ELLIPSIZE_END);
    chip->set_max_width_chars(14);
    chips->pack_start(*chip, Gtk::PACK_SHRINK);
  }
  return chips;
}

}  // namespace

EntryListTile::EntryListTile(const vault_ui::EntryListTile& tile)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12) {
  Gtk::Image* icon = styledIcon(tile.icon.iconName, 22, style::kTileIcon);
  icon->set_size_request(44, 44);
  icon->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*icon, Gtk::PACK_SHRINK);

  auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  text->set_valign(Gtk::ALIGN_CENTER);
  text->pack_start(*titleLine(tile), Gtk::PACK_SHRINK);
  // The badge shares the subtitle's line, so an entry without a subtitle shows no badge either.
  if (tile.subtitle) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    Gtk::Label* subtitle = styledLabel(*tile.subtitle, style::kTileSubtitle);
    subtitle->set_xalign(0);
    subtitle->set_ellipsize(Pango::ELLIPSIZE_END);
    line->pack_start(*subtitle, Gtk::PACK_SHRINK);
    if (tile.categoryBadge) {
      line->pack_start(*styledLabel(*tile.categoryBadge, style::kCategoryBadge), Gtk::PACK_SHRINK);
    }
    text->pack_start(*line, Gtk::PACK_SHRINK);
  }
  // Without tag chips the whole row is left out, moreTags included, and the text column stays
  // centred beside the icon.
  if (!tile.tagChips.empty()) text->pack_start(*tagChips(tile), Gtk::PACK_SHRINK);
  pack_start(*text, Gtk::PACK_EXPAND_WIDGET);

  // go-next follows the reading direction in right-to-left layouts.
  Gtk::Image* chevron = styledIcon("go-next-symbolic", 16, style::kChevron);
  pack_end(*chevron, Gtk::PACK_SHRINK);
  show_all();
}

}  // namespace brimlode::vault_ui::views
