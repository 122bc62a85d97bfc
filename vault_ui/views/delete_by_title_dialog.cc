#include "vault_ui/views/delete_by_title_dialog.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>

#include "shell/push_dialog.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {

namespace {

using shell::views::dialogText;
using shell::views::kDialogWidth;

// The dialog's screen: its form and widgets; the typed text is emptied when it closes.
class DeleteByTitleScreen final : public shell::views::WidgetScreen {
 public:
  DeleteByTitleScreen(shell::ScreenContext& context, const std::string& title)
      : form_(title), box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12)) {
    box_->set_size_request(kDialogWidth, -1);
    auto* heading = dialogText(kDeleteEntryTitle);
    heading->set_markup("<b><big>" + Glib::Markup::escape_text(kDeleteEntryTitle) + "</big></b>");
    box_->pack_start(*heading, Gtk::PACK_SHRINK);
    box_->pack_start(*dialogText(kDeleteEntryText), Gtk::PACK_SHRINK);
    auto* shownTitle = Gtk::make_managed<Gtk::Label>(title);
    shownTitle->set_xalign(0);
    shownTitle->set_selectable(true);
    shownTitle->get_style_context()->add_class(style::kTitleBox);
    box_->pack_start(*shownTitle, Gtk::PACK_SHRINK);
    input_->set_placeholder_text("Titel eingeben...");
    input_->get_accessible()->set_name("Titel eingeben...");
    box_->pack_start(*input_, Gtk::PACK_SHRINK);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->set_halign(Gtk::ALIGN_END);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
    cancel->get_style_context()->add_class("flat");
    cancel->signal_clicked().connect(shell::dismissWithFalse(context));
    confirm_->get_style_context()->add_class("destructive-action");
    std::function<void()> confirmed = shell::dismissWithTrue(context);
    confirm_->signal_clicked().connect([this, confirmed] {
      if (form_.submit() == true) confirmed();
    });
    input_->signal_changed().connect([this] {
      form_.setTyped(input_->get_text());
      confirm_->set_sensitive(form_.matches());
    });
    // Enter confirms only on a match.
    input_->signal_activate().connect([this, confirmed] {
      if (form_.submit() == true) confirmed();
    });
    confirm_->set_sensitive(false);
    buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
    buttons->pack_start(*confirm_, Gtk::PACK_SHRINK);
    box_->pack_start(*buttons, Gtk::PACK_SHRINK);
    box_->show_all();
    // The input takes the focus once the dialog is on the window.
    focusOnMap_ = input_->signal_map().connect([this] {
      input_->grab_focus();
      focusOnMap_.disconnect();
    });
  }

  std::string typeName() const override { return "DeleteByTitleDialog"; }
  void dispose() override { shell::views::emptyTextFields(*box_); }
  Gtk::Widget& widget() override { return *box_; }

 private:
  DeleteByTitleForm form_;
  Gtk::Box* box_;
  Gtk::Entry* input_ = Gtk::make_managed<Gtk::Entry>();
  Gtk::Button* confirm_ = Gtk::make_managed<Gtk::Button>("Löschen");
  sigc::connection focusOnMap_;
};

}  // namespace

platform::Task<std::optional<bool>> NavigatorDeleteConfirmation::confirmDeleteByTitle(
    std::string title) {
  return shell::pushDialogFor<bool>(navigator_, [title](shell::ScreenContext& context) {
    return std::make_unique<DeleteByTitleScreen>(context, title);
  });
}

}  // namespace brimlode::vault_ui::views
