/*
 * Draws the emergency contacts page from a view value and turns clicks into controller tasks. The
 * panel knows only that value and a set of callbacks; the page owns the controller and joins the
 * two. On a state change the page's listener asks the controller for a new view, and render
 * rebuilds the whole body from it. The floating add button is built once and afterwards only shown
 * or hidden.
 */
#include "sharing/views/emergency_contacts_view.h"

#include <gtkmm/label.h>

#include "platform/async/spawn.h"
#include "sharing/views/sharing_widgets.h"
#include "shell/app_theme.h"
#include "shell/views/centered_page_body.h"

namespace brimlode::sharing::views {

EmergencyContactsPanel::EmergencyContactsPanel(EmergencyContactsActions actions)
    : actions_(std::move(actions)) {
  page_.get_style_context()->add_class("page");
  shell::views::packScrollingPage(page_, *wrappedText("Notfall-Kontakte", shell::style::kPageTitle),
                                  body_);
  add(page_);
  add_ = Gtk::make_managed<Gtk::Button>();
  auto* label = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  label->pack_start(*Gtk::make_managed<Gtk::Image>("list-add-symbolic", Gtk::ICON_SIZE_BUTTON));
  label->pack_start(*Gtk::make_managed<Gtk::Label>("Kontakt"));
  add_->add(*label);
  add_->get_accessible()->set_name("Kontakt");
  add_->get_style_context()->add_class("suggested-action");
  add_->set_halign(Gtk::ALIGN_END);
  add_->set_valign(Gtk::ALIGN_END);
  add_->property_margin() = 16;
  // Keeps the page's show_all from revealing the button against view.addButton: the page renders
  // first and calls show_all afterwards. show_all on a parent therefore skips the button's content
  // too, which is why label is shown on its own below.
  add_->set_no_show_all(true);
  add_->signal_clicked().connect([this] { actions_.add(); });
  label->show_all();
  add_overlay(*add_);
}

void EmergencyContactsPanel::render(const EmergencyContactsView& view) {
  // The children are managed widgets, so removing them normally destroys them; no pointer to a
  // card or row may be kept from one render to the next. get_children returns its own list, so
  // removing while looping is fine.
  for (Gtk::Widget* child : body_.get_children()) body_.remove(*child);
  switch (view.main) {
    case EmergencyContactsView::Main::loading:
      body_.pack_start(*loadingSpinner(), Gtk::PACK_SHRINK);
      break;
    case EmergencyContactsView::Main::error:
      body_.pack_start(*wrappedText(view.errorText, shell::style::kErrorText), Gtk::PACK_SHRINK);
      break;
    case EmergencyContactsView::Main::setup:
      body_.pack_start(*setupCard(), Gtk::PACK_SHRINK);
      break;
    case EmergencyContactsView::Main::content:
      body_.pack_start(*content(view), Gtk::PACK_SHRINK);
      break;
  }
  // Newly made widgets start hidden, so the rebuilt body has to be shown after each render.
  body_.show_all();
  add_->set_visible(view.addButton);
}

Gtk::Widget* EmergencyContactsPanel::setupCard() {
  Gtk::Box* box = card();
  box->pack_start(*boldText("Notfall-Schlüssel einrichten"), Gtk::PACK_SHRINK);
  box->pack_start(*wrappedText("Zur Nutzung der Notfall-Kontakte wird ein asymmetrischer "
                               "Schlüssel generiert und verschlüsselt gespeichert. Der Server "
                               "sieht nur den öffentlichen Teil."),
                  Gtk::PACK_SHRINK);
  auto* setUp = Gtk::make_managed<Gtk::Button>("Einrichten");
  setUp->get_style_context()->add_class("suggested-action");
  setUp->set_halign(Gtk::ALIGN_START);
  // The click only starts the set-up; the card stays until a later render gets a view whose main
  // is no longer setup.
  setUp->signal_clicked().connect([this] { actions_.setUp(); });
  box->pack_start(*setUp, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget* EmergencyContactsPanel::content(const EmergencyContactsView& view) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  Gtk::Box* wait = cardRow("Wartezeit", view.waitLine);
  wait->pack_start(*iconButton("document-edit-symbolic", "Wartezeit ändern",
                               [this] { actions_.editWaitHours(); }),
                   Gtk::PACK_SHRINK);
  column->pack_start(*wait);
  column->pack_start(*sectionHeading(view.heading));
  for (const EmergencyContactCard& contact : view.cards) {
    Gtk::Box* row = cardRow(contact.email, contact.line);
    // The contact's data is copied into the click handler because the view is only lent for this
    // call, while the button lives on until the next render.
    row->pack_start(*iconButton("user-trash-symbolic", "Kontakt entfernen",
                                [this, data = contact.contact] { actions_.remove(data); }),
                    Gtk::PACK_SHRINK);
    column->pack_start(*row);
  }
  // Room below the last card for the floating button.
  column->property_margin_bottom() = 72;
  return column;
}

// The context is moved into the controller, so dialogs_ has to be initialised before controller_.
// That order follows the members' declaration in the class, not this list.
EmergencyContactsPage::EmergencyContactsPage(shell::ScreenContext context,
                                             core::VaultService& vaults, cloud::SyncService& sync,
                                             platform::Timers& timers,
                                             platform::Preferences& preferences)
    : dialogs_(context),
      controller_(std::make_unique<EmergencyContactsScreen>(
          std::move(context), EmergencyContactsServices{.vaults = vaults,
                                                        .sync = sync,
                                                        .timers = timers,
                                                        .preferences = preferences,
                                                        .dialogs = dialogs_})) {
  // The callbacks hold a reference to the controller object itself, so controller_ must not be
  // replaced or reset while the panel can still send clicks.
  EmergencyContactsScreen& screen = *controller_;
  panel_ = Gtk::make_managed<EmergencyContactsPanel>(EmergencyContactsActions{
      .setUp = [&screen] { platform::spawn(screen.setUp()); },
      .editWaitHours = [&screen] { platform::spawn(screen.editWaitHours()); },
      .remove =
          [&screen](const nlohmann::json& contact) {
            platform::spawn(screen.removeContact(contact));
          },
      .add = [&screen] { platform::spawn(screen.addContact()); }});
  watching_ = screen.state().addListener([this] { panel_->render(controller_->view()); });
  panel_->render(screen.view());
  panel_->show_all();
  // Started last, with the listener connected and the first view drawn, so changes it announces
  // straight away reach the panel too.
  platform::spawn(screen.firstShown());
}

void EmergencyContactsPage::dispose() {
  // Listening ends first, so a change announced during the controller's dispose does not redraw
  // the panel. The controller object stays in place, which keeps the reference in the callbacks
  // valid.
  watching_ = {};
  controller_->dispose();
}

}  // namespace brimlode::sharing::views
