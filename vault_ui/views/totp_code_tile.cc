/*
 * Lays out one entry as a button with icon, title, code, user name and countdown ring. Everything
 * but the code and the ring is fixed at construction; setCode() updates those two and writes only
 * what differs, so it can be called often.
 */
#include "vault_ui/views/totp_code_tile.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>

#include "core/records/category_icon.h"
#include "vault_ui/views/otp_generator_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

// Wraps to at most two lines and cuts the rest with an ellipsis; the line limit takes effect only
// with wrapping and ellipsizing both on. A word too long for a line is broken between characters.
Gtk::Label* wrappedLabel(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_lines(2);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->get_style_context()->add_class(styleClass);
  return label;
}

}  // namespace

TotpCodeTile::TotpCodeTile(const core::VaultEntry& entry, std::function<void()> tapped)
    : title_(entry.title) {
  get_style_context()->add_class(style::kCodeTile);
  set_relief(Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
  // An entry without a category gets the icon of "Sonstiges".
  Gtk::Image* icon = namedIcon(
      core::categoryIcon(entry.category ? std::string_view(*entry.category) : "Sonstiges").iconName,
      24);
  icon->get_style_context()->add_class(style::kCodeTileIcon);
  icon->set_size_request(44, 44);
  icon->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->pack_start(*wrappedLabel(entry.title, style::kCodeTileTitle), Gtk::PACK_SHRINK);
  code_.set_xalign(0);
  code_.get_style_context()->add_class(style::kCodeTileCode);
  column->pack_start(code_, Gtk::PACK_SHRINK);
  // A missing and an empty user name are treated alike: the line is left out and takes no space.
  if (entry.username && !entry.username->empty()) {
    column->pack_start(*wrappedLabel(*entry.username, style::kCodeTileUser), Gtk::PACK_SHRINK);
  }
  row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  ring_.set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(ring_, Gtk::PACK_SHRINK);
  add(*row);
  signal_clicked().connect(std::move(tapped));
}

void TotpCodeTile::setCode(const std::string& code, std::optional<CountdownRingState> ring) {
  // get_text() returns the text without its markup, so it can be compared with the plain code.
  if (code_.get_text() != code) {
    // Tabular figures keep the digits in place as the code changes.
    code_.set_markup("<span font_features=\"tnum\">" + Glib::Markup::escape_text(code) + "</span>");
    get_accessible()->set_name(title_ + ": " + code);
  }
  // An absent ring state differs from any present one, so a ring that appears or goes is passed on
  // too.
  if (ring_.state() != ring) ring_.setState(ring);
}

}  // namespace brimlode::vault_ui::views
