/*
 * Shows the category list of a vault as a dialog, where lines are added and removed before one
 * save. The view holds no list of its own: clicks change editor_, and showList() then builds the
 * lines anew from it. Cancelling dismisses the dialog without calling the editor's save(). Saving
 * runs as a coroutine that locks the button, waits for the editor and closes the dialog on
 * success. Both the save and the delayed list update ask the screen's liveness before they touch
 * the view again.
 */
#include "vault_ui/views/categories_dialog.h"

#include <gtkmm/label.h>

#include <stdexcept>

#include "platform/async/spawn.h"
#include "shell/app_services.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "vault_ui/views/manage_vaults_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr int kContentWidth = 300;

// The tooltip doubles as the accessible name, because a button with just an icon has no text for a
// screen reader.
Gtk::Button* iconButton(const char* icon, const char* tooltip, const char* styleClass) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_image(*namedIcon(icon, 18));
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_tooltip_text(tooltip);
  button->get_accessible()->set_name(tooltip);
  button->get_style_context()->add_class(styleClass);
  return button;
}

}  // namespace

CategoriesDialogView::CategoriesDialogView(shell::ScreenContext& context,
                                           core::VaultService& service,
                                           std::function<void()> onSaved)
    : context_(context),
      editor_(service, std::move(onSaved)),
      box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12)),
      lines_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)),
      input_(Gtk::make_managed<Gtk::Entry>()),
      add_(iconButton("list-add-symbolic", "Kategorie hinzufügen", shell::style::kAccentText)),
      save_(Gtk::make_managed<Gtk::Button>("Speichern")) {
  auto* heading = Gtk::make_managed<Gtk::Label>();
  heading->set_markup("<b><big>Kategorien</big></b>");
  heading->set_xalign(0);
  box_->pack_start(*heading, Gtk::PACK_SHRINK);

  auto* inputLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  inputLine->set_size_request(kContentWidth, -1);
  input_->set_placeholder_text("Neue Kategorie...");
  input_->get_accessible()->set_name("Neue Kategorie...");
  // Enter does not add: only the plus button does.
  add_->signal_clicked().connect([this] {
    // The input is cleared only when the editor accepts the text; a refused one stays in the field
    // to be corrected.
    if (editor_.add(input_->get_text())) {
      input_->set_text("");
      showList();
    }
  });
  inputLine->pack_start(*input_, Gtk::PACK_EXPAND_WIDGET);
  inputLine->pack_start(*add_, Gtk::PACK_SHRINK);
  box_->pack_start(*inputLine, Gtk::PACK_SHRINK);
  box_->pack_start(*lines_, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel->get_style_context()->add_class("flat");
  cancel->signal_clicked().connect(shell::dismissWithoutResult(context));
  save_->get_style_context()->add_class("suggested-action");
  // The flag keeps a second save from starting while one is waiting, whatever the button's state.
  save_->signal_clicked().connect([this] {
    if (!saving_) platform::spawn(save());
  });
  buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(*save_, Gtk::PACK_SHRINK);
  box_->pack_start(*buttons, Gtk::PACK_SHRINK);
  showList();
  box_->show_all();
}

// Clears the text fields inside the dialog's box when the screen is disposed of.
void CategoriesDialogView::dispose() { shell::views::emptyTextFields(*box_); }

// Relies on the layout showList() makes: one box per category, in list order, with the delete
// button packed last. An index past the last line gives null.
Gtk::Button* CategoriesDialogView::deleteButton(size_t line) {
  std::vector<Gtk::Widget*> children = lines_->get_children();
  if (line >= children.size()) return nullptr;
  auto* row = dynamic_cast<Gtk::Box*>(children[line]);
  std::vector<Gtk::Widget*> parts = row->get_children();
  return dynamic_cast<Gtk::Button*>(parts.back());
}

void CategoriesDialogView::showList() {
  removeChildren(*lines_);
  for (const std::string& category : editor_.categories()) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* name = Gtk::make_managed<Gtk::Label>(category);
    name->set_xalign(0);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    Gtk::Button* remove =
        iconButton("user-trash-symbolic", "Kategorie löschen", style::kDeleteCategory);
    // The line goes with the list, so the removal waits for the click to end.
    remove->signal_clicked().connect([this, category] {
      editor_.remove(category);
      // The idle call may come after the dialog has closed, so it carries a liveness token and
      // does nothing once the screen is gone.
      Glib::signal_idle().connect_once([this, alive = context_.liveness()] {
        if (alive.alive()) showList();
      });
    });
    line->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
    line->pack_start(*remove, Gtk::PACK_SHRINK);
    lines_->pack_start(*line, Gtk::PACK_SHRINK);
  }
  lines_->show_all();
}

platform::Task<void> CategoriesDialogView::save() {
  platform::WeakLivenessToken alive = context_.liveness();
  saving_ = true;
  save_->set_sensitive(false);
  bool saved = co_await editor_.save();
  // The view may have been destroyed during the wait; from here on its members are used only if it
  // is still alive.
  if (!alive.alive()) co_return;
  // The lock is lifted on failure too, so the user can try again in the open dialog.
  saving_ = false;
  save_->set_sensitive(true);
  if (saved) {
    shell::dismissWithoutResult(context_)();
  } else {
    shell::showErrorSnack(context_, kCategoriesSaveFailed);
  }
}

void openCategoriesDialog(shell::ScreenContext& opener, std::function<void()> onSaved) {
  shell::Navigator* navigator = opener.navigator();
  const shell::AppServices* services = opener.appServices();
  // Without a navigator or the app services no dialog opens, and onSaved is dropped uncalled.
  if (navigator == nullptr || services == nullptr) return;
  core::VaultService& service = services->vault;
  platform::spawn(
      navigator->push(shell::RouteKind::dialog, shell::RouteSettings{},
                      [&service, onSaved = std::move(onSaved)](shell::ScreenContext& context) {
                        // The factory holds the service by reference, so the service must outlive
                        // the dialog. The lambda is not mutable, so onSaved is copied into the
                        // view.
                        return std::make_unique<CategoriesDialogView>(context, service, onSaved);
                      }));
}

}  // namespace brimlode::vault_ui::views
