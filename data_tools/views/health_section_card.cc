/*
 * Turns one section of the health report into a card with a clickable header and a revealer that
 * holds its rows. The constructor builds both once from the section; afterwards a click on the
 * header folds the rows in or out. Clicks on rows that lead somewhere, and on the header of a
 * section with a route, go to the caller's Open callback with a HealthRow.
 */
#include "data_tools/views/health_section_card.h"

#include <glibmm/markup.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>

#include "data_tools/views/tone_style.h"

namespace brimlode::data_tools::views {

namespace {

Gtk::Label* label(const std::string& text, const char* styleClass = nullptr) {
  auto* made = Gtk::make_managed<Gtk::Label>(text);
  made->set_xalign(0);
  made->set_line_wrap(true);
  if (styleClass != nullptr) addClass(*made, styleClass);
  return made;
}

Gtk::Widget* countWidget(const HealthSection& section) {
  // The route is tested before the count style, so a card that leads elsewhere shows an arrow
  // whatever its count is.
  if (section.route)
    return Gtk::make_managed<Gtk::Image>("go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
  switch (section.countStyle) {
    case HealthCountStyle::checkMark: {
      auto* check = Gtk::make_managed<Gtk::Image>("object-select-symbolic", Gtk::ICON_SIZE_BUTTON);
      addClass(*check, shell::style::kToneSuccess);
      return check;
    }
    case HealthCountStyle::badge: {
      auto* badge = label(std::to_string(section.count), shell::style::kCountBadge);
      addClass(*badge, toneClass(section.accent));
      return badge;
    }
    case HealthCountStyle::muted:
      return label(std::to_string(section.count), shell::style::kToneMuted);
  }
  // A style without a case above gets the bare number with no style class.
  return label(std::to_string(section.count));
}

}  // namespace

Gtk::Widget* healthRowWidget(const HealthRow& row, const HealthSectionCard::Open& open) {
  if (row.kind == HealthRow::Kind::groupHeader) {
    auto* header = label(row.title);
    // set_markup() parses its text, so the title is escaped: the "&" in "A & B" would otherwise be
    // invalid markup.
    header->set_markup("<small><b>" + Glib::Markup::escape_text(row.title) + "</b></small>");
    return header;
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->pack_start(*label(row.title), Gtk::PACK_SHRINK);
  if (!row.secondLine.empty()) {
    column->pack_start(*label(row.secondLine, shell::style::kSecondaryText), Gtk::PACK_SHRINK);
  }
  // With neither an entry nor a route there is nothing to open, so the row stays plain text
  // without a button.
  if (!row.entryId && !row.route) return column;
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  line->pack_end(*Gtk::make_managed<Gtk::Image>("go-next-symbolic", Gtk::ICON_SIZE_BUTTON),
                 Gtk::PACK_SHRINK);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  addClass(*button, shell::style::kPlainButton);
  button->add(*line);
  // Callback and row are captured by value, because the references passed in may be gone by the
  // time of the click.
  button->signal_clicked().connect([open, row] { open(row); });
  return button;
}

HealthSectionCard::HealthSectionCard(const HealthSection& section, Open open)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  addClass(*this, shell::style::kCard);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* icon = Gtk::make_managed<Gtk::Image>(section.icon, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  // A section with count 0 gets a muted icon whatever its accent; from 1 on the accent's tone is
  // used.
  addClass(*icon, toneClass(section.count > 0 ? section.accent : HealthTone::muted));
  line->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = label("");
  title->set_markup("<b>" + Glib::Markup::escape_text(section.title) + "</b>");
  texts->pack_start(*title, Gtk::PACK_SHRINK);
  texts->pack_start(*label(section.subtitle, shell::style::kSecondaryText), Gtk::PACK_SHRINK);
  line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Widget* count = countWidget(section);
  count->set_valign(Gtk::ALIGN_CENTER);
  line->pack_end(*count, Gtk::PACK_SHRINK);
  header_.set_relief(Gtk::RELIEF_NONE);
  addClass(header_, shell::style::kPlainButton);
  header_.add(*line);
  pack_start(header_, Gtk::PACK_SHRINK);

  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  list->property_margin_start() = 12;
  for (const HealthRow& row : section.rows)
    list->pack_start(*healthRowWidget(row, open), Gtk::PACK_SHRINK);
  rows_.add(*list);
  rows_.set_reveal_child(false);
  pack_start(rows_, Gtk::PACK_SHRINK);

  if (section.route) {
    // The header acts as a row of its own: it hands Open an action row that carries the route, so
    // one callback serves rows and headers alike.
    const HealthRow action{.kind = HealthRow::Kind::action, .route = section.route};
    header_.signal_clicked().connect([open, action] { open(action); });
  } else {
    // header_ is a member of the card, so this handler goes away together with the object it
    // captures.
    header_.signal_clicked().connect([this] { setExpanded(!expanded()); });
  }
}

}  // namespace brimlode::data_tools::views
