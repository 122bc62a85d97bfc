/*
 * Builds the dialogs that create, rename and delete a vault, and gives callers one function for
 * each. A shared base screen lays out a column with a heading; each derived constructor then adds
 * its content, adds the buttons last because widgets are packed in call order, and shows the
 * finished box. Confirming a create or rename pops the top route with the typed value, which
 * arrives through the returned task. Deletion hands back no value: its confirm button runs the
 * caller's callback, and the task behind it is spawned and left to itself.
 */
#include "vault_ui/views/vault_name_dialogs.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <chrono>
#include <memory>

#include "platform/async/spawn.h"
#include "shell/push_dialog.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/vault_name_forms.h"
#include "vault_ui/views/manage_vaults_css.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

using namespace std::chrono_literals;

constexpr int kDialogWidth = 340;

// A dialog's column: the title on top, the content, the buttons at the bottom end.
class NameDialogScreen : public shell::views::WidgetScreen {
 public:
  // The box is managed, so its container owns it and `box_` merely points to it. dispose() reaches
  // through that pointer and therefore has to run while the box still exists.
  NameDialogScreen(std::string typeName, const std::string& title)
      : typeName_(std::move(typeName)),
        box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12)) {
    // The width is a minimum request and not a cap; -1 leaves the height to the content.
    box_->set_size_request(kDialogWidth, -1);
    auto* heading = Gtk::make_managed<Gtk::Label>();
    // The title is escaped because set_markup() parses its argument: an unescaped "A & B" would be
    // invalid markup, while "A &amp; B" shows as intended.
    heading->set_markup("<b><big>" + Glib::Markup::escape_text(title) + "</big></b>");
    heading->set_xalign(0);
    box_->pack_start(*heading, Gtk::PACK_SHRINK);
  }

  std::string typeName() const override { return typeName_; }
  void dispose() override { shell::views::emptyTextFields(*box_); }
  Gtk::Widget& widget() override { return *box_; }

 protected:
  // A labelled name field that takes the focus once the dialog is on the window.
  Gtk::Entry* addNameField(const std::string& label, const std::string& text) {
    auto* caption = Gtk::make_managed<Gtk::Label>(label);
    caption->set_xalign(0);
    caption->get_style_context()->add_class(shell::style::kSecondaryText);
    auto* field = Gtk::make_managed<Gtk::Entry>();
    // The limit is set before the text, so a prefilled name is held to it as well. It counts
    // characters and not bytes: at a limit of 50, fifty umlauts still fit.
    field->set_max_length(kVaultNameMaxLength);
    field->set_text(text);
    // The caption is a separate label with no link to the entry, so the entry gets the same text
    // as its accessible name.
    field->get_accessible()->set_name(label);
    box_->pack_start(*caption, Gtk::PACK_SHRINK);
    box_->pack_start(*field, Gtk::PACK_SHRINK);
    // The constructor runs before the field is in a window, where it could not take the focus, so
    // the grab waits for the first map. The handler then disconnects itself, so that a later unmap
    // and map does not pull the focus back. There is one connection slot, which fits one name
    // field per dialog.
    focusOnMap_ = field->signal_map().connect([this, field] {
      field->grab_focus();
      focusOnMap_.disconnect();
    });
    return field;
  }
  // "Abbrechen" (closes without a result) and the filled confirm button.
  Gtk::Button* addButtons(shell::ScreenContext& context, const std::string& confirm,
                          const char* confirmClass) {
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->set_halign(Gtk::ALIGN_END);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
    cancel->get_style_context()->add_class("flat");
    cancel->signal_clicked().connect(shell::dismissWithoutResult(context));
    auto* confirmButton = Gtk::make_managed<Gtk::Button>(confirm);
    confirmButton->get_style_context()->add_class(confirmClass);
    buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
    buttons->pack_start(*confirmButton, Gtk::PACK_SHRINK);
    box_->pack_start(*buttons, Gtk::PACK_SHRINK);
    // The button is returned without a click handler; each dialog connects its own, since what
    // confirming does differs between them.
    return confirmButton;
  }
  Gtk::Box& box() { return *box_; }

 private:
  std::string typeName_;
  Gtk::Box* box_;
  sigc::connection focusOnMap_;
};

// Closes the top route with the value, while the dialog is shown.
template <typename Value>
void closeWith(shell::ScreenContext& context, Value value) {
  // Without a navigator the value is dropped and nothing closes. std::any remembers the exact type
  // it was given, so `Value` has to be the type that the matching pushDialogFor() call names.
  if (shell::Navigator* navigator = context.navigator()) navigator->pop(std::any(std::move(value)));
}

// The widgets write into `form_` as the user edits, and the confirm button asks the form for the
// result. Validation thus lives in the form, and the click handler never reads the widgets.
class CreateVaultScreen final : public NameDialogScreen {
 public:
  CreateVaultScreen(shell::ScreenContext& context, bool offersFirmVaults)
      : NameDialogScreen("CreateVaultDialog", kCreateVaultTitle) {
    Gtk::Entry* name = addNameField("Tresor-Name", "");
    name->set_placeholder_text("z.B. Geschäft, Familie");
    name->signal_changed().connect([this, name] { form_.name = name->get_text(); });
    // Without the switch, `firmIcon_` and `firmSubtitle_` stay null and the form keeps its initial
    // firm flag. The call stands between the name field and the buttons because that is where the
    // row appears.
    if (offersFirmVaults) addFirmSwitch();
    Gtk::Button* create = addButtons(context, "Erstellen", "suggested-action");
    create->signal_clicked().connect([this, &context] {
      // An empty result means the form refused the input: the message is shown for four seconds
      // and the dialog stays open with its text, so the user can correct it and confirm again.
      std::optional<CreateVaultChoice> choice = form_.submit();
      if (!choice) {
        shell::showSnack(context, kEmptyVaultName, core::SnackType::info, std::nullopt, 4s);
        return;
      }
      closeWith(context, std::move(*choice));
    });
    box().show_all();
  }

  void dispose() override {
    // The base goes first because any change to the entry still runs the changed handler, which
    // writes `form_.name`. Clearing the form's copy afterwards has the last word.
    NameDialogScreen::dispose();
    form_.name.clear();
  }

 private:
  void addFirmSwitch() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    firmIcon_ = namedIcon("", 24);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* title = Gtk::make_managed<Gtk::Label>("Firmen-Tresor");
    title->set_xalign(0);
    firmSubtitle_ = Gtk::make_managed<Gtk::Label>();
    firmSubtitle_->set_xalign(0);
    firmSubtitle_->set_line_wrap(true);
    firmSubtitle_->get_style_context()->add_class(style::kMetaText);
    texts->pack_start(*title, Gtk::PACK_SHRINK);
    texts->pack_start(*firmSubtitle_, Gtk::PACK_SHRINK);
    auto* toggle = Gtk::make_managed<Gtk::Switch>();
    toggle->set_valign(Gtk::ALIGN_CENTER);
    toggle->get_accessible()->set_name("Firmen-Tresor");
    // Watching the property covers every way the switch can flip, by mouse, keyboard or code. The
    // flag is stored before the redraw because showFirmFlag() reads it from the form.
    toggle->property_active().signal_changed().connect([this, toggle] {
      form_.isFirmVault = toggle->get_active();
      showFirmFlag();
    });
    row->pack_start(*firmIcon_, Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    row->pack_start(*toggle, Gtk::PACK_SHRINK);
    box().pack_start(*row, Gtk::PACK_SHRINK);
    // The property signal fires on changes alone, so the icon and subtitle need this first fill to
    // match the starting flag.
    showFirmFlag();
  }
  // Draws the row from `form_.isFirmVault`; both widgets must exist, so addFirmSwitch() creates
  // them before calling it. Switching on gives the workgroup icon plus the style class, and
  // switching off gives the avatar icon and takes the class away again. Removing a class that is
  // not set does nothing, so repeated calls are fine.
  void showFirmFlag() {
    firmSubtitle_->set_text(form_.firmSubtitle());
    firmIcon_->set_from_icon_name(
        form_.isFirmVault ? "network-workgroup-symbolic" : "avatar-default-symbolic",
        Gtk::ICON_SIZE_BUTTON);
    auto style = firmIcon_->get_style_context();
    if (form_.isFirmVault) {
      style->add_class(style::kFirmIconOn);
    } else {
      style->remove_class(style::kFirmIconOn);
    }
  }

  CreateVaultForm form_;
  Gtk::Image* firmIcon_ = nullptr;
  Gtk::Label* firmSubtitle_ = nullptr;
};

// Keeps no form: the entry is read once, at the click, and its text goes back unchecked. " Familie
// " arrives with its spaces and an emptied field arrives as an empty string, so trimming and
// refusing are left to the caller.
class RenameVaultScreen final : public NameDialogScreen {
 public:
  RenameVaultScreen(shell::ScreenContext& context, const std::string& name)
      : NameDialogScreen("RenameVaultDialog", kRenameVaultTitle) {
    Gtk::Entry* field = addNameField("Neuer Name", name);
    Gtk::Button* rename = addButtons(context, "Umbenennen", "suggested-action");
    // get_text() returns a Glib::ustring; the conversion makes the popped value a std::string, the
    // type that showRenameVaultDialog() waits for.
    rename->signal_clicked().connect(
        [field, &context] { closeWith(context, std::string(field->get_text())); });
    box().show_all();
  }
};

class ConfirmDeleteVaultScreen final : public NameDialogScreen {
 public:
  ConfirmDeleteVaultScreen(shell::ScreenContext& context, const std::string& name,
                           std::function<void()> confirmed)
      : NameDialogScreen(kDeleteVaultDialogType, "Tresor löschen?") {
    // This label takes plain text and not markup, so a vault name containing "&" or "<" is shown
    // literally without escaping.
    auto* text = Gtk::make_managed<Gtk::Label>(deleteVaultQuestion(name));
    text->set_xalign(0);
    text->set_line_wrap(true);
    // Bounds the natural width at about 40 characters, so a long vault name wraps instead of
    // stretching the dialog.
    text->set_max_width_chars(40);
    box().pack_start(*text, Gtk::PACK_SHRINK);
    Gtk::Button* remove = addButtons(context, "Löschen", "destructive-action");
    // The callback is connected directly and nothing here pops the route, so the dialog stays up
    // until the callback closes it. It must hold a callable target, because a click invokes it
    // unconditionally.
    remove->signal_clicked().connect(std::move(confirmed));
    box().show_all();
  }
};

}  // namespace

platform::Task<std::optional<CreateVaultChoice>> showCreateVaultDialog(shell::Navigator* navigator,
                                                                       bool offersFirmVaults) {
  // The template argument has to match what CreateVaultScreen passes to closeWith(), here
  // CreateVaultChoice.
  return shell::pushDialogFor<CreateVaultChoice>(
      navigator, [offersFirmVaults](shell::ScreenContext& context) {
        return std::make_unique<CreateVaultScreen>(context, offersFirmVaults);
      });
}

platform::Task<std::optional<std::string>> showRenameVaultDialog(shell::Navigator* navigator,
                                                                 std::string name) {
  // The factory holds its own copy of the name, so it does not depend on this function's parameter
  // staying alive.
  return shell::pushDialogFor<std::string>(navigator, [name](shell::ScreenContext& context) {
    return std::make_unique<RenameVaultScreen>(context, name);
  });
}

void confirmDeleteVault(shell::Navigator* navigator, const std::string& name,
                        std::function<void()> confirmed) {
  // With no navigator there is no dialog, and `confirmed` is never run.
  if (navigator == nullptr) return;
  // The function returns void, so the task is spawned instead of awaited and the caller learns of
  // a confirmation through `confirmed` alone. Name and callback are captured by value, since the
  // caller's references may end before the dialog does.
  platform::spawn(
      shell::pushDialogFor<bool>(navigator, [name, confirmed](shell::ScreenContext& context) {
        return std::make_unique<ConfirmDeleteVaultScreen>(context, name, confirmed);
      }));
}

}  // namespace brimlode::vault_ui::views
