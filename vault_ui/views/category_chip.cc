/*
 * Builds a chip button from an icon and a label and hands its clicks to the caller's action. The
 * look is settled in the constructor, so a change of selection needs a new chip.
 */
#include "vault_ui/views/category_chip.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "core/records/category_icon.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {

CategoryChip::CategoryChip(const std::string& label, bool selected, std::function<void()> onTap,
                           std::optional<std::string> iconName)
    : selected_(selected) {
  get_style_context()->add_class(style::kCategoryChip);
  if (selected) get_style_context()->add_class(style::kCurrent);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  // The caller's icon name wins; the category's own is the fallback.
  icon->set_from_icon_name(iconName.value_or(core::categoryIcon(label).iconName),
                           Gtk::ICON_SIZE_BUTTON);
  // A set pixel size overrides the icon size named above, so the icon is 18 pixels in any theme.
  icon->set_pixel_size(18);
  content->pack_start(*icon, Gtk::PACK_SHRINK);
  content->pack_start(*Gtk::make_managed<Gtk::Label>(label), Gtk::PACK_SHRINK);
  add(*content);
  // The button's child is a box, so the label is also given as the button's accessible name.
  get_accessible()->set_name(label);
  signal_clicked().connect(std::move(onTap));
  show_all();
}

}  // namespace brimlode::vault_ui::views
