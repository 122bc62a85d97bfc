/*
 * Asks for an icon URL in a small dialog and hands the answer back through the navigator.
 * chooseIcon pushes the screen and returns the task that pushDialogFor gives for it; the screen
 * ends by popping itself with an IconChoice. A choice with a URL sets it, and an empty choice
 * stands for removal, which differs from closing without a result.
 */
#include "vault_ui/views/icon_chooser_dialog.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>

#include "core/records/unicode_text.h"
#include "shell/push_dialog.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/widget_screen.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr int kDialogWidth = 340;

// The dialog's screen; the field is emptied when it closes.
class IconChooserScreen final : public shell::views::WidgetScreen {
 public:
  IconChooserScreen(shell::ScreenContext& context, const std::optional<std::string>& initialUrl)
      : context_(context), box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12)) {
    box_->set_size_request(kDialogWidth, -1);
    auto* heading = Gtk::make_managed<Gtk::Label>();
    heading->set_markup("<b><big>Symbol wählen</big></b>");
    heading->set_xalign(0);
    box_->pack_start(*heading, Gtk::PACK_SHRINK);
    auto* prompt = Gtk::make_managed<Gtk::Label>("Favicon-URL oder Webseiten-URL eingeben:");
    prompt->set_xalign(0);
    prompt->set_line_wrap(true);
    box_->pack_start(*prompt, Gtk::PACK_SHRINK);
    url_->set_text(initialUrl.value_or(""));
    url_->set_placeholder_text("https://www.beispiel.de/favicon.ico");
    url_->set_input_purpose(Gtk::INPUT_PURPOSE_URL);
    url_->set_icon_from_icon_name("insert-link-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    url_->get_accessible()->set_name("Icon-URL");
    url_->set_activates_default(false);
    // Enter in the field saves directly, so the button need not be the window's default widget.
    url_->signal_activate().connect([this] { save(); });
    box_->pack_start(*url_, Gtk::PACK_SHRINK);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // Removal is offered only when a URL was passed in; otherwise there is nothing to take away.
    if (initialUrl) {
      auto* remove = Gtk::make_managed<Gtk::Button>("Entfernen");
      remove->get_style_context()->add_class("flat");
      remove->get_style_context()->add_class("destructive");
      remove->signal_clicked().connect([this] { close(IconChoice{}); });
      buttons->pack_start(*remove, Gtk::PACK_SHRINK);
    }
    auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
    cancel->get_style_context()->add_class("flat");
    cancel->signal_clicked().connect(shell::closeDialog(context));
    auto* save = Gtk::make_managed<Gtk::Button>("Speichern");
    save->get_style_context()->add_class("suggested-action");
    // The local button is also called save and hides the method, hence the explicit this.
    save->signal_clicked().connect([this] { this->save(); });
    buttons->pack_end(*save, Gtk::PACK_SHRINK);
    buttons->pack_end(*cancel, Gtk::PACK_SHRINK);
    box_->pack_start(*buttons, Gtk::PACK_SHRINK);
    box_->show_all();
    // The field can take the focus only once it is in a window, so the grab waits for the first
    // map. The connection is then cut, so a later map leaves the focus where the user put it.
    focusOnMap_ = url_->signal_map().connect([this] {
      url_->grab_focus();
      focusOnMap_.disconnect();
    });
  }

  std::string typeName() const override { return "IconChooserDialog"; }
  void dispose() override { shell::views::emptyTextFields(*box_); }
  Gtk::Widget& widget() override { return *box_; }

 private:
  void save() {
    const std::string typed = url_->get_text();
    std::string trimmed(core::trimmedText(typed));
    // Blank input is no answer: with only spaces typed, the dialog stays open and nothing is
    // popped.
    if (trimmed.empty()) return;
    close(IconChoice{.url = std::move(trimmed)});
  }
  void close(IconChoice choice) {
    // The any must hold exactly an IconChoice, the type chooseIcon names in pushDialogFor. Without
    // a navigator there is nothing to close.
    if (shell::Navigator* navigator = context_.navigator()) navigator->pop(std::any(choice));
  }

  shell::ScreenContext context_;
  Gtk::Box* box_;
  // Created before the constructor's body runs, which fills the field and packs it into box_.
  Gtk::Entry* url_ = Gtk::make_managed<Gtk::Entry>();
  sigc::connection focusOnMap_;
};

}  // namespace

platform::Task<std::optional<IconChoice>> NavigatorIconChooser::chooseIcon(
    std::optional<std::string> initialUrl) {
  // The factory keeps its own copy of the URL, so it does not depend on this call's parameter.
  return shell::pushDialogFor<IconChoice>(navigator_, [initialUrl](shell::ScreenContext& context) {
    return std::make_unique<IconChooserScreen>(context, initialUrl);
  });
}

}  // namespace brimlode::vault_ui::views
