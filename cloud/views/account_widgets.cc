/*
 * Small GTK building blocks for the account pages and dialogs: wrapped texts, card boxes, a
 * labelled entry and error labels. fieldErrorLabel and showFieldError belong together, as the
 * first creates the label hidden and the second controls its text and visibility.
 */
#include "cloud/views/account_widgets.h"

#include <atk/atk.h>

#include <string_view>

#include "shell/app_theme.h"

namespace brimlode::cloud::views {

namespace style = shell::style;

Gtk::Label* wrappedText(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  // Caps the natural width; otherwise a long text would ask for one wide line and stretch its
  // dialog.
  label->set_max_width_chars(44);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

Gtk::Box* textBox(Gtk::Label* text, const char* boxClass) {
  auto* box = Gtk::make_managed<Gtk::Box>();
  // The danger class is added on top of the general card class. boxClass must not be null here,
  // unlike styleClass above.
  if (std::string_view(boxClass) == style::kDangerCard) {
    box->get_style_context()->add_class(style::kCard);
  }
  box->get_style_context()->add_class(boxClass);
  box->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  return box;
}

LabelledEntry::LabelledEntry(const std::string& label, bool email)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), label_(label) {
  label_.set_halign(Gtk::ALIGN_START);
  label_.get_style_context()->add_class(style::kSecondaryText);
  // Ties the label to the entry, so a mnemonic in the label would move the focus there.
  label_.set_mnemonic_widget(entry_);
  entry_.set_hexpand(true);
  entry_.get_accessible()->set_name(label);
  if (email) {
    entry_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
    entry_.set_icon_from_icon_name("mail-unread-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  }
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(entry_, Gtk::PACK_SHRINK);
  show_all();
}

void setAccessibleId(Gtk::Widget& widget, const char* id) {
  widget.set_name(id);
  // The widget name serves GTK and its CSS, while the accessible id is what assistive and test
  // tools look up; both get the same text.
  atk_object_set_accessible_id(widget.get_accessible()->gobj(), id);
}

Gtk::Label* fieldErrorLabel() {
  Gtk::Label* label = wrappedText("", style::kErrorText);
  // Keeps a show_all() on a surrounding container from revealing the empty label; set_visible
  // still works.
  label->set_no_show_all(true);
  return label;
}

void showFieldError(Gtk::Label& label, const std::optional<std::string>& message) {
  label.set_text(message.value_or(""));
  // Visibility follows the presence of a message, not its length: an empty but present text still
  // shows the label.
  label.set_visible(message.has_value());
}

}  // namespace brimlode::cloud::views
