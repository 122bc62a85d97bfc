/*
 * Draws the page by rebuilding it: each render empties the body box and fills it again from the
 * view data it is handed, so no widget inside the body carries state from one drawing to the next.
 * The page object owns the controller, listens to its state and answers a change by asking it for
 * a view at the current time. A row opened in a card goes the other way, through the callback
 * given to the view, back to the controller.
 */
#include "data_tools/views/security_health_view.h"

#include <glibmm/markup.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include "data_tools/views/score_ring.h"
#include "data_tools/views/tone_style.h"
#include "platform/clock.h"
#include "shell/views/centered_page_body.h"

namespace brimlode::data_tools::views {

namespace {

// The label is managed, so the container it is packed into owns it. Without a style class it keeps
// the theme's plain label look.
Gtk::Label* centredLabel(const std::string& text, const char* styleClass = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_line_wrap(true);
  if (styleClass != nullptr) addClass(*label, styleClass);
  return label;
}

}  // namespace

// The callback is kept as a member because every render makes new section cards that need it.
SecurityHealthView::SecurityHealthView(HealthSectionCard::Open open)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), open_(std::move(open)) {
  addClass(*this, "page");
  auto* title = Gtk::make_managed<Gtk::Label>("Sicherheitsstatus");
  title->set_xalign(0);
  title->property_margin() = 16;
  addClass(*title, shell::style::kPageTitle);
  pack_start(*title, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
}

Gtk::Widget* SecurityHealthView::summaryCard(const HealthSummary& summary) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  addClass(*card, shell::style::kCard);
  card->pack_start(*Gtk::make_managed<ScoreRing>(summary.score, toneClass(summary.level)),
                   Gtk::PACK_SHRINK);
  auto* level = centredLabel("");
  // The text is escaped because set_markup parses it: a level text with "&" or "<" would otherwise
  // be invalid markup and not be shown.
  level->set_markup("<big><b>" + Glib::Markup::escape_text(summary.levelText) + "</b></big>");
  addClass(*level, toneClass(summary.level));
  card->pack_start(*level, Gtk::PACK_SHRINK);
  card->pack_start(*centredLabel(summary.entriesLine, shell::style::kSecondaryText),
                   Gtk::PACK_SHRINK);
  if (summary.lockedLine) {
    card->pack_start(*centredLabel(*summary.lockedLine, shell::style::kToneWarning),
                     Gtk::PACK_SHRINK);
  }
  return card;
}

void SecurityHealthView::render(const HealthScreenView& view) {
  // The children are managed: taken out, they are gone.
  for (Gtk::Widget* child : body_.get_children()) body_.remove(*child);
  if (view.kind == HealthScreenView::Kind::computing) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(32, 32);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    body_.pack_start(*spinner, Gtk::PACK_EXPAND_WIDGET);
  } else if (view.kind == HealthScreenView::Kind::empty) {
    auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    empty->set_valign(Gtk::ALIGN_CENTER);
    auto* icon = Gtk::make_managed<Gtk::Image>("security-high-symbolic", Gtk::ICON_SIZE_DIALOG);
    addClass(*icon, shell::style::kSecondaryText);
    empty->pack_start(*icon, Gtk::PACK_SHRINK);
    empty->pack_start(*centredLabel(kHealthEmptyText, shell::style::kSecondaryText),
                      Gtk::PACK_SHRINK);
    body_.pack_start(*empty, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* list = Gtk::make_managed<Gtk::ListBox>();
    list->set_selection_mode(Gtk::SELECTION_NONE);
    list->property_margin() = 16;
    list->append(*summaryCard(view.summary));
    for (const HealthSection& section : view.sections) {
      list->append(*Gtk::make_managed<HealthSectionCard>(section, open_));
    }
    // A ListBox wraps whatever is not already a row in a ListBoxRow, so each child here is a row
    // and the cast holds. With selection and activation both off, a row is only a frame around its
    // card.
    for (Gtk::Widget* row : list->get_children()) {
      static_cast<Gtk::ListBoxRow*>(row)->set_activatable(false);
      row->property_margin_bottom() = 12;
    }
    auto* body = Gtk::make_managed<shell::views::CenteredPageBody>();
    body->add(*list);
    auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The page scrolls downwards only; its width has to fit the window.
    scrolled->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scrolled->add(*body);
    body_.pack_start(*scrolled, Gtk::PACK_EXPAND_WIDGET);
  }
  // GTK 3 widgets start out hidden, so everything packed above needs this call after each rebuild.
  body_.show_all();
}

SecurityHealthPage::SecurityHealthPage(shell::ScreenContext context,
                                       core::VaultService& vaultService)
    : controller_(std::move(context), vaultService),
      view_(Gtk::make_managed<SecurityHealthView>(
          [this](const HealthRow& row) { controller_.open(row); })) {
  auto render = [this] { view_->render(controller_.view(platform::currentTimeMs())); };
  watching_ = controller_.state().addListener(render);
  // The first drawing does not wait for a change of state.
  render();
  view_->show_all();
}

}  // namespace brimlode::data_tools::views
