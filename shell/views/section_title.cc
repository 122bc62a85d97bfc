#include "shell/views/section_title.h"

#include <pangomm/attributes.h>

#include "shell/app_theme.h"

namespace brimlode::shell::views {

SectionTitle::SectionTitle(const std::string& text, std::optional<std::string> colour,
                           int spaceAbove, int spaceBelow)
    : Gtk::Label(text) {
  set_xalign(0);
  Pango::AttrList attributes;
  Pango::Attribute weight = Pango::Attribute::create_attr_weight(Pango::Weight(700));
  attributes.insert(weight);
  Pango::Attribute size = Pango::Attribute::create_attr_size(13 * PANGO_SCALE);
  attributes.insert(size);
  Pango::Attribute spacing = Pango::Attribute::create_attr_letter_spacing(PANGO_SCALE);
  attributes.insert(spacing);
  if (colour) {
    Gdk::RGBA rgba(*colour);
    Pango::Attribute foreground = Pango::Attribute::create_attr_foreground(
        rgba.get_red_u(), rgba.get_green_u(), rgba.get_blue_u());
    attributes.insert(foreground);
  } else {
    get_style_context()->add_class(style::kSectionTitle);
  }
  set_attributes(attributes);
  set_margin_top(spaceAbove);
  set_margin_bottom(spaceBelow);
}

}  // namespace brimlode::shell::views
