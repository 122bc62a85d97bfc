/*
 * Draws the breach check page with GTK and passes its clicks to the controller. BreachCheckPage
 * owns the controller and listens to its state; on a change it asks for a fresh view and gives it
 * to BreachCheckPanel::render(). The panel keeps no state of the check itself: render() empties
 * the body and builds header, progress, error and main area anew from the view. Clicks travel the
 * other way, through the callbacks in BreachCheckActions.
 */
#include "data_tools/views/breach_check_view.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/levelbar.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>

#include "data_tools/views/tone_style.h"
#include "shell/views/centered_page_body.h"

namespace brimlode::data_tools::views {

namespace {

// The label is managed, so the container it is packed into takes over its lifetime. A null
// styleClass adds no class.
Gtk::Label* text(const std::string& content, const char* styleClass = nullptr,
                 bool centred = false) {
  auto* label = Gtk::make_managed<Gtk::Label>(content);
  label->set_line_wrap(true);
  label->set_xalign(centred ? 0.5f : 0.0f);
  if (centred) label->set_justify(Gtk::JUSTIFY_CENTER);
  if (styleClass != nullptr) addClass(*label, styleClass);
  return label;
}

Gtk::Label* bold(const std::string& content, const char* styleClass = nullptr) {
  Gtk::Label* label = text("", styleClass);
  // The content is escaped because set_markup() parses it: an entry title with "&" or "<" in it
  // would otherwise be read as markup and not as text.
  label->set_markup("<b>" + Glib::Markup::escape_text(content) + "</b>");
  return label;
}

Gtk::Image* icon(const char* name, const char* styleClass, Gtk::IconSize size) {
  auto* image = Gtk::make_managed<Gtk::Image>(name, size);
  addClass(*image, styleClass);
  return image;
}

}  // namespace

// Title and scrolling frame are built once here; render() replaces only what is inside body_.
BreachCheckPanel::BreachCheckPanel(BreachCheckActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), actions_(std::move(actions)) {
  addClass(*this, "page");
  shell::views::packScrollingPage(*this, *text("Passwort-Prüfung", shell::style::kPageTitle),
                                  body_);
}

Gtk::Widget* BreachCheckPanel::headerCard(const BreachCheckView& view) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  addClass(*card, shell::style::kCard);
  card->pack_start(*icon("security-high-symbolic",
                         view.headerAlarm ? shell::style::kToneDanger : shell::style::kToneSuccess,
                         Gtk::ICON_SIZE_DIALOG),
                   Gtk::PACK_SHRINK);
  card->pack_start(*bold("Datenleck-Prüfung"), Gtk::PACK_SHRINK);
  card->pack_start(
      *text("Prüft deine Passwörter anonym gegen die HaveIBeenPwned-Datenbank. Es werden nur die "
            "ersten 5 Zeichen des SHA-1-Hashes gesendet (k-Anonymity).",
            shell::style::kSecondaryText),
      Gtk::PACK_SHRINK);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // While a check runs, the start button gives way to a disabled one with spinner and progress
  // text, so a click there cannot start a second run, and a cancel button joins it.
  if (!view.running) {
    auto* start = Gtk::make_managed<Gtk::Button>("Prüfung starten");
    addClass(*start, "suggested-action");
    start->signal_clicked().connect(actions_.start);
    buttons->pack_start(*start, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* busy = Gtk::make_managed<Gtk::Button>();
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    inside->pack_start(*spinner, Gtk::PACK_SHRINK);
    inside->pack_start(*text(view.progressText), Gtk::PACK_SHRINK);
    inside->set_halign(Gtk::ALIGN_CENTER);
    busy->add(*inside);
    busy->set_sensitive(false);
    buttons->pack_start(*busy, Gtk::PACK_EXPAND_WIDGET);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
    addClass(*cancel, shell::style::kErrorText);
    cancel->signal_clicked().connect(actions_.cancel);
    buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  }
  card->pack_start(*buttons, Gtk::PACK_SHRINK);
  return card;
}

Gtk::Widget* BreachCheckPanel::resultTile(const BreachResultTile& tile) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  addClass(*card, shell::style::kCard);
  const char* tone = toneClass(tile.tone);
  // A tone that is neither found nor safe gets the question mark, so a failed lookup does not look
  // like a good result. The card's own colour is set for found and failed alone; a safe tile stays
  // plain.
  const char* symbol = tile.tone == BreachTone::found  ? "dialog-warning-symbolic"
                       : tile.tone == BreachTone::safe ? "object-select-symbolic"
                                                       : "dialog-question-symbolic";
  if (tile.tone == BreachTone::found) addClass(*card, shell::style::kDangerCard);
  if (tile.tone == BreachTone::failed) addClass(*card, shell::style::kWarningCard);
  Gtk::Image* mark = icon(symbol, tone, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  addClass(*mark, shell::style::kToneIconBox);
  mark->set_size_request(40, 40);
  mark->set_valign(Gtk::ALIGN_START);
  card->pack_start(*mark, Gtk::PACK_SHRINK);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->pack_start(*bold(tile.title), Gtk::PACK_SHRINK);
  if (tile.username) column->pack_start(*text(*tile.username, shell::style::kSecondaryText));
  column->pack_start(*text(tile.status, tone), Gtk::PACK_SHRINK);
  auto* meter = Gtk::make_managed<Gtk::LevelBar>();
  // Discrete mode with the range 0 to 4 draws four blocks, so a strength of 2 fills two of them.
  meter->set_mode(Gtk::LEVEL_BAR_MODE_DISCRETE);
  meter->set_min_value(0);
  meter->set_max_value(4);
  meter->set_value(tile.strength);
  column->pack_start(*meter, Gtk::PACK_SHRINK);
  if (tile.offersPasswordChange) {
    auto* change = Gtk::make_managed<Gtk::Button>("Passwort ändern");
    change->set_halign(Gtk::ALIGN_START);
    // The tile is captured by copy: the reference points into the view given to render(), which
    // may be gone by the time the button is clicked.
    change->signal_clicked().connect([this, tile] { actions_.changePassword(tile); });
    column->pack_start(*change, Gtk::PACK_SHRINK);
  }
  card->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  return card;
}

Gtk::Widget* BreachCheckPanel::mainArea(const BreachCheckView& view) {
  auto* area = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  switch (view.main) {
    case BreachCheckView::Main::idle:
      area->pack_start(
          *icon("system-search-symbolic", shell::style::kSecondaryText, Gtk::ICON_SIZE_DIALOG),
          Gtk::PACK_SHRINK);
      area->pack_start(*text(kBreachIdleText, shell::style::kSecondaryText, true),
                       Gtk::PACK_SHRINK);
      break;
    case BreachCheckView::Main::allSafe:
      area->pack_start(
          *icon("object-select-symbolic", shell::style::kToneSuccess, Gtk::ICON_SIZE_DIALOG),
          Gtk::PACK_SHRINK);
      area->pack_start(*text("Alles sicher!", nullptr, true), Gtk::PACK_SHRINK);
      area->pack_start(*text("Keines deiner Passwörter wurde in\nbekannten Datenlecks gefunden.",
                             shell::style::kSecondaryText, true),
                       Gtk::PACK_SHRINK);
      break;
    case BreachCheckView::Main::results:
      // The order puts what needs action first: the line on compromised passwords, then the tiles,
      // the safe line and last the failed lookups. Each of the three lines is left out when the
      // view does not set it.
      if (view.compromisedLine) {
        area->pack_start(*bold(*view.compromisedLine, shell::style::kToneDanger), Gtk::PACK_SHRINK);
      }
      for (const BreachResultTile& tile : view.tiles) area->pack_start(*resultTile(tile));
      if (view.safeLine) area->pack_start(*bold(*view.safeLine, shell::style::kToneSuccess));
      if (view.failedLine) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        addClass(*box, shell::style::kCard);
        addClass(*box, shell::style::kWarningCard);
        box->pack_start(*text(*view.failedLine, shell::style::kToneWarning),
                        Gtk::PACK_EXPAND_WIDGET);
        auto* again = Gtk::make_managed<Gtk::Button>("Erneut");
        // Uses the same callback as the start button in the header; the panel has no separate
        // action for repeating failed lookups.
        again->signal_clicked().connect(actions_.start);
        box->pack_start(*again, Gtk::PACK_SHRINK);
        area->pack_start(*box, Gtk::PACK_SHRINK);
      }
      // An empty box whose padding leaves some room below the last result.
      area->pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_SHRINK, 24);
      break;
  }
  return area;
}

void BreachCheckPanel::render(const BreachCheckView& view) {
  // The children are managed: taken out, they are gone.
  for (Gtk::Widget* child : body_.get_children()) body_.remove(*child);
  // The header is rebuilt along with the rest, because its buttons and the colour of its icon
  // depend on the view.
  body_.pack_start(*headerCard(view), Gtk::PACK_SHRINK);
  if (view.running) {
    auto* progress = Gtk::make_managed<Gtk::ProgressBar>();
    progress->set_fraction(view.progress);
    body_.pack_start(*progress, Gtk::PACK_SHRINK);
  }
  // The error goes above the main area and does not replace it, so results that the view still
  // holds stay visible.
  if (view.error) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    addClass(*box, shell::style::kCard);
    addClass(*box, shell::style::kDangerCard);
    box->pack_start(
        *icon("dialog-error-symbolic", shell::style::kToneDanger, Gtk::ICON_SIZE_LARGE_TOOLBAR),
        Gtk::PACK_SHRINK);
    box->pack_start(*text(*view.error, shell::style::kToneDanger), Gtk::PACK_EXPAND_WIDGET);
    body_.pack_start(*box, Gtk::PACK_SHRINK);
  }
  body_.pack_start(*mainArea(view), Gtk::PACK_SHRINK);
  // New GTK 3 widgets start hidden, so without this call the rebuilt content would not appear.
  body_.show_all();
}

// The callbacks reach the controller through this, so the page has to outlive any click on the
// panel.
BreachCheckPage::BreachCheckPage(shell::ScreenContext context, core::VaultService& vaultService,
                                 platform::Timers& timers, BreachCheckSettings settings)
    : controller_(std::move(context), vaultService, timers, std::move(settings)),
      panel_(Gtk::make_managed<BreachCheckPanel>(BreachCheckActions{
          .start = [this] { controller_.start(); },
          .cancel = [this] { controller_.cancel(); },
          .changePassword =
              [this](const BreachResultTile& tile) { controller_.changePassword(tile); }})) {
  watching_ = controller_.state().addListener([this] { panel_->render(controller_.view()); });
  // The listener reports changes only, so the first view is drawn by hand.
  panel_->render(controller_.view());
  panel_->show_all();
}

void BreachCheckPage::dispose() {
  // The listener goes first, so that a state change made by cancel() no longer renders a panel
  // that is being taken down.
  watching_ = {};
  controller_.cancel();
}

}  // namespace brimlode::data_tools::views
