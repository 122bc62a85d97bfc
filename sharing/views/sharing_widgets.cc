/*
 * Makes the labels, buttons, cards and placeholder views from which the sharing and emergency
 * pages are put together. The text helpers build on one wrapping label and then adjust it, and the
 * card helpers share one style class, so that plain rows, clickable rows and free cards look
 * alike. Nothing here keeps state: the caller packs the managed result into a container, which
 * then owns it.
 */
#include "sharing/views/sharing_widgets.h"

#include <glibmm/markup.h>
#include <gtkmm/image.h>
#include <gtkmm/spinner.h>

#include <optional>

#include "shell/app_theme.h"
#include "shell/views/section_title.h"

namespace brimlode::sharing::views {

// A null style class leaves the label in the theme's plain style.
Gtk::Label* wrappedText(const std::string& content, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(content);
  label->set_line_wrap(true);
  label->set_xalign(0.0f);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

Gtk::Label* boldText(const std::string& content) {
  Gtk::Label* label = wrappedText(content);
  // The markup replaces the plain text set by wrappedText. Escaping lets a name such as "A & B"
  // show as typed, where it would otherwise be invalid markup.
  label->set_markup("<b>" + Glib::Markup::escape_text(content) + "</b>");
  return label;
}

Gtk::Widget* sectionHeading(const std::string& content) {
  return Gtk::make_managed<shell::views::SectionTitle>(content, std::nullopt, 12, 4);
}

Gtk::Button* iconButton(const char* icon, const std::string& tooltip,
                        std::function<void()> pressed) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_image_from_icon_name(icon, Gtk::ICON_SIZE_BUTTON);
  button->set_tooltip_text(tooltip);
  // The button shows nothing but an icon, so a screen reader needs the tooltip's text as its name.
  button->get_accessible()->set_name(tooltip);
  button->set_relief(Gtk::RELIEF_NONE);
  // Without this the button would stretch to the full height of a card row with two lines of text.
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(std::move(pressed));
  return button;
}

namespace {

// Title and subtitle, one below the other.
Gtk::Box* titleColumn(const std::string& title, const std::string& subtitle) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->pack_start(*wrappedText(title));
  // An empty subtitle adds no label, so the row does not keep a blank second line.
  if (!subtitle.empty()) column->pack_start(*wrappedText(subtitle, shell::style::kSecondaryText));
  return column;
}

}  // namespace

Gtk::Box* cardRow(const std::string& title, const std::string& subtitle) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->get_style_context()->add_class(shell::style::kCard);
  // The text takes all the spare width, which pushes controls packed later to the right edge.
  row->pack_start(*titleColumn(title, subtitle), Gtk::PACK_EXPAND_WIDGET);
  return row;
}

// The button is the card itself, so that it lines up with the card rows around it.
Gtk::Button* rowButton(const std::string& title, const std::string& subtitle,
                       std::function<void()> pressed) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class(shell::style::kCard);
  button->add(*titleColumn(title, subtitle));
  button->signal_clicked().connect(std::move(pressed));
  return button;
}

Gtk::Box* card(int spacing) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  box->get_style_context()->add_class(shell::style::kCard);
  return box;
}

Gtk::Label* centredText(const std::string& content) {
  Gtk::Label* label = wrappedText(content);
  // Both settings are needed: xalign places the text block within the label, while the
  // justification centres the lines of a wrapped text against each other.
  label->set_xalign(0.5f);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

// The callback is moved into the button's signal and lives as long as the button does. The view
// does not change by itself on a click; the caller has to replace it once the retry has led
// somewhere.
Gtk::Widget* retryView(const char* icon, const std::string& message, std::function<void()> retry) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->property_margin_top() = 32;
  box->pack_start(*Gtk::make_managed<Gtk::Image>(icon, Gtk::ICON_SIZE_DIALOG));
  box->pack_start(*centredText(message));
  auto* button = Gtk::make_managed<Gtk::Button>("Erneut versuchen");
  button->set_halign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(std::move(retry));
  box->pack_start(*button);
  return box;
}

Gtk::Widget* loadingSpinner() {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  // A spinner stands still until it is started.
  spinner->start();
  spinner->set_size_request(32, 32);
  spinner->property_margin_top() = 24;
  return spinner;
}

}  // namespace brimlode::sharing::views
