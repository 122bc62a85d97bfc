// The theme's own pages: the palette on the common controls, and the error placeholder.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <gtkmm/togglebutton.h>

#include <stdexcept>

#include "shell/app_theme.h"
#include "tests/shell/gallery/screenshot_gallery.h"

namespace brimlode::shell::views::gallery {
namespace {

// The label is managed: the container it is packed into owns it, so a caller has to pack it. A
// null styleClass leaves it with the theme's plain text style.
Gtk::Label* label(const char* text, const char* styleClass = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  // Lets a long text break into lines instead of forcing the page wider.
  label->set_line_wrap(true);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

// The text takes all spare width, which pushes the switch to the far end of the row.
Gtk::Box* switchRow(const char* text, bool on) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->pack_start(*label(text), Gtk::PACK_EXPAND_WIDGET);
  auto* control = Gtk::make_managed<Gtk::Switch>();
  control->set_active(on);
  // Without this the switch would be stretched to the full height of the row.
  control->set_valign(Gtk::ALIGN_CENTER);
  row->pack_end(*control, Gtk::PACK_SHRINK);
  return row;
}

// Builds a page of managed widgets, one group for each kind of control the theme styles. They hang
// together through their containers, so the page is all that has to be handed over.
GalleryScene palettePage(Gtk::Window&) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  page->property_margin() = 24;

  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  card->get_style_context()->add_class(style::kCard);
  card->pack_start(*label("Online-Banking"), Gtk::PACK_SHRINK);
  card->pack_start(*label("Zuletzt geändert am 14.11.2023", style::kSecondaryText),
                   Gtk::PACK_SHRINK);
  page->pack_start(*card, Gtk::PACK_SHRINK);

  auto* input = Gtk::make_managed<Gtk::Entry>();
  input->set_text("max.mustermann@example.de");
  page->pack_start(*input, Gtk::PACK_SHRINK);
  page->pack_start(*label("Passwörter stimmen nicht überein", style::kErrorText), Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* save = Gtk::make_managed<Gtk::Button>("Speichern");
  // This and "destructive-action" are GTK's own class names for buttons, so they are written out
  // here, while the app's own classes come from the style constants.
  save->get_style_context()->add_class("suggested-action");
  auto* remove = Gtk::make_managed<Gtk::Button>("Löschen");
  remove->get_style_context()->add_class("destructive-action");
  buttons->pack_start(*save, Gtk::PACK_SHRINK);
  buttons->pack_start(*Gtk::make_managed<Gtk::Button>("Abbrechen"), Gtk::PACK_SHRINK);
  buttons->pack_start(*remove, Gtk::PACK_SHRINK);
  page->pack_start(*buttons, Gtk::PACK_SHRINK);

  page->pack_start(*switchRow("Biometrie aktivieren", true), Gtk::PACK_SHRINK);
  page->pack_start(*switchRow("Minimiert im Infobereich starten", false), Gtk::PACK_SHRINK);

  auto* navigation = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Gives both destinations the same width, although their labels differ in length.
  navigation->set_homogeneous(true);
  // One destination is selected and one is not, so both looks are in the picture.
  for (auto [text, selected] : {std::pair{"Tresor", true}, std::pair{"Einstellungen", false}}) {
    auto* destination = Gtk::make_managed<Gtk::ToggleButton>(text);
    destination->set_active(selected);
    destination->get_style_context()->add_class(style::kNavigationDestination);
    navigation->pack_start(*destination, Gtk::PACK_EXPAND_WIDGET);
  }
  // Packed from the end, so the bar sits at the bottom and any spare height falls above it.
  page->pack_end(*navigation, Gtk::PACK_SHRINK);
  // The save button takes the focus. The last slot stays null, as no stage has to be kept alive.
  return {page, save, nullptr};
}

const GalleryRegistration paletteRegistration{{"theme-palette", 480, 560, palettePage}};
// Building this scene always throws, which leads to the placeholder for a failed part. The return
// type must be spelled out, because a body that only throws would be deduced as void.
const GalleryRegistration placeholderRegistration{
    {"error-placeholder", 480, 240, [](Gtk::Window&) -> GalleryScene {
       throw std::runtime_error("fixture: a screen part that fails to build");
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
