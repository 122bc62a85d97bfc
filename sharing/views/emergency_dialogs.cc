/*
 * Builds the two input dialogs for emergency contacts and opens them, along with the master
 * password prompt, on the navigator. The base class stacks heading, fields and buttons in one box,
 * so the order of calls in a derived constructor is the layout from top to bottom; show_all
 * follows once everything is packed. Confirming reads the field texts and, when they can be read,
 * pops the dialog with a typed value, which the matching ask method delivers through its task.
 * "Abbrechen" closes without a value.
 */
#include "sharing/views/emergency_dialogs.h"

#include <glibmm/markup.h>

#include <any>
#include <utility>
#include <variant>

#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/push_dialog.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"
#include "shell/views/recovery_code_card_view.h"

namespace brimlode::sharing::views {

namespace {

// The type stored in the std::any is deduced from the argument, so callers must pass exactly the
// type that the ask method names in pushDialogFor: int64_t for the hours, EmergencyContactFields
// for a contact. Without a navigator the value is dropped.
template <typename Value>
void closeWith(shell::ScreenContext& context, Value value) {
  if (shell::Navigator* navigator = context.navigator()) navigator->pop(std::any(std::move(value)));
}

Gtk::Label* caption(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->get_style_context()->add_class(shell::style::kSecondaryText);
  return label;
}

}  // namespace

EmergencyDialogScreen::EmergencyDialogScreen(std::string typeName, const std::string& title)
    : typeName_(std::move(typeName)),
      box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8)) {
  box_->set_size_request(shell::views::kDialogWidth, -1);
  Gtk::Label* heading = shell::views::dialogText(title);
  // set_markup parses its text, so a "&" or "<" in a title has to be escaped before it is put
  // between the tags.
  heading->set_markup("<b><big>" + Glib::Markup::escape_text(title) + "</big></b>");
  box_->pack_start(*heading, Gtk::PACK_SHRINK, 4);
}

// The typed text lives in the entries, so emptying those under the box covers the fields a derived
// dialog added, without an override there.
void EmergencyDialogScreen::dispose() { shell::views::emptyTextFields(*box_); }

Gtk::Entry* EmergencyDialogScreen::addField(const std::string& label, const std::string& text,
                                            Gtk::InputPurpose purpose) {
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_text(text);
  field->set_input_purpose(purpose);
  field->get_accessible()->set_name(label);
  box_->pack_start(*caption(label), Gtk::PACK_SHRINK);
  box_->pack_start(*field, Gtk::PACK_SHRINK);
  if (!focusTaken_) {
    focusTaken_ = true;
    // An entry can take the focus once it sits in a window, so the grab waits for the map signal
    // instead of running here.
    field->signal_map().connect([field] { field->grab_focus(); });
  }
  return field;
}

Gtk::Button* EmergencyDialogScreen::addButtons(shell::ScreenContext& context,
                                               const std::string& confirm) {
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  buttons->property_margin_top() = 8;
  auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel->get_style_context()->add_class("flat");
  cancel->signal_clicked().connect(shell::dismissWithoutResult(context));
  auto* confirmButton = Gtk::make_managed<Gtk::Button>(confirm);
  confirmButton->get_style_context()->add_class("suggested-action");
  buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(*confirmButton, Gtk::PACK_SHRINK);
  box_->pack_start(*buttons, Gtk::PACK_SHRINK);
  return confirmButton;
}

WaitHoursDialog::WaitHoursDialog(shell::ScreenContext& context, int64_t current)
    : EmergencyDialogScreen("WaitHoursDialog", "Wartezeit für Recovery (24-168 h)") {
  field_ = addField("Stunden (Default 48)", std::to_string(current), Gtk::INPUT_PURPOSE_DIGITS);
  message_ = shell::views::dialogText("");
  message_->get_style_context()->add_class(shell::style::kErrorText);
  // Keeps the empty label hidden through the show_all that ends this constructor; the explicit
  // show() after an unreadable input reveals it.
  message_->set_no_show_all(true);
  box().pack_start(*message_, Gtk::PACK_SHRINK);
  save_ = addButtons(context, "Speichern");
  // The variant holds either the hours or a message. Reading "72" as 72 closes the dialog with
  // int64_t 72; otherwise the string goes into the label. The early return is needed, since
  // std::get for the string throws while the variant holds a number.
  const auto save = [this, &context] {
    std::variant<int64_t, std::string> read = readWaitHoursField(field_->get_text().raw());
    if (const int64_t* hours = std::get_if<int64_t>(&read)) {
      closeWith(context, *hours);
      return;
    }
    message_->set_text(std::get<std::string>(read));
    message_->show();
  };
  save_->signal_clicked().connect(save);
  field_->signal_activate().connect(save);
  box().show_all();
}

AddEmergencyContactDialog::AddEmergencyContactDialog(shell::ScreenContext& context,
                                                     const std::string& threshold,
                                                     const std::string& total)
    : EmergencyDialogScreen("AddEmergencyContactDialog", "Notfall-Kontakt hinzufügen") {
  email_ = addField("E-Mail des Kontakts", "", Gtk::INPUT_PURPOSE_EMAIL);
  threshold_ = addField("Schwelle M", threshold, Gtk::INPUT_PURPOSE_DIGITS);
  box().pack_start(*caption("Wie viele müssen genehmigen?"), Gtk::PACK_SHRINK);
  total_ = addField("Gesamt N (max 5)", total, Gtk::INPUT_PURPOSE_DIGITS);
  next_ = addButtons(context, "Weiter");
  next_->signal_clicked().connect([this, &context] {
    std::optional<EmergencyContactFields> fields = readEmergencyContactFields(
        email_->get_text().raw(), threshold_->get_text().raw(), total_->get_text().raw());
    if (fields) closeWith(context, std::move(*fields));
  });
  box().show_all();
}

platform::Task<std::optional<platform::SecretBytes>>
NavigatorEmergencyContactsDialogs::askMasterPassword() {
  return shell::views::showMasterPasswordPrompt(context_, "OK");
}

platform::Task<std::optional<int64_t>> NavigatorEmergencyContactsDialogs::askWaitHours(
    int64_t current) {
  return shell::pushDialogFor<int64_t>(context_.navigator(),
                                       [current](shell::ScreenContext& dialog) {
                                         return std::make_unique<WaitHoursDialog>(dialog, current);
                                       });
}

platform::Task<std::optional<EmergencyContactFields>>
NavigatorEmergencyContactsDialogs::askNewContact(std::string threshold, std::string total) {
  // This is a plain function and not a coroutine, so its parameters end when it returns the task.
  // The factory therefore carries its own copies of both texts.
  return shell::pushDialogFor<EmergencyContactFields>(
      context_.navigator(), [threshold, total](shell::ScreenContext& dialog) {
        return std::make_unique<AddEmergencyContactDialog>(dialog, threshold, total);
      });
}

}  // namespace brimlode::sharing::views
