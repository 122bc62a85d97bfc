/*
 * Builds a password entry with its label above it and, on request, a reveal button beside it. The
 * entry sits on a SecretEntryBuffer from construction on, and text() reads from that same buffer.
 * setObscured changes only what is displayed; the toggle's click is not connected here, so the
 * owner has to do that.
 */
#include "shell/views/password_field.h"

#include "shell/app_theme.h"
#include "shell/views/secret_entry_buffer.h"

namespace brimlode::shell::views {

PasswordField::PasswordField(const std::string& label, bool withToggle)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      label_(label),
      row_(Gtk::ORIENTATION_HORIZONTAL, 6),
      entry_(SecretEntryBuffer::create()) {
  label_.set_halign(Gtk::ALIGN_START);
  label_.get_style_context()->add_class(style::kSecondaryText);
  label_.set_mnemonic_widget(entry_);
  entry_.set_icon_from_icon_name("changes-prevent-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  entry_.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  entry_.set_hexpand(true);
  entry_.get_accessible()->set_name(label);
  row_.pack_start(entry_, Gtk::PACK_EXPAND_WIDGET);
  if (withToggle) {
    toggle_ = Gtk::make_managed<Gtk::Button>();
    toggle_->set_image(toggleIcon_);
    toggle_->get_style_context()->add_class("flat");
    toggle_->set_valign(Gtk::ALIGN_CENTER);
    row_.pack_start(*toggle_, Gtk::PACK_SHRINK);
  }
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(row_, Gtk::PACK_SHRINK);
  // Runs after the toggle was made, so that the button gets its first icon, tooltip and accessible
  // name here.
  setObscured(true);
  show_all();
}

platform::SecretBytes PasswordField::text() const {
  return SecretEntryBuffer::text(const_cast<Gtk::Entry&>(entry_).get_buffer());
}

// The tip names what a click would do next, not the current state, and doubles as the accessible
// name.
void PasswordField::setObscured(bool obscured) {
  entry_.set_visibility(!obscured);
  if (toggle_ == nullptr) return;
  const char* tip = obscured ? "Passwort anzeigen" : "Passwort verbergen";
  toggleIcon_.set_from_icon_name(obscured ? "view-reveal-symbolic" : "view-conceal-symbolic",
                                 Gtk::ICON_SIZE_BUTTON);
  toggle_->set_tooltip_text(tip);
  toggle_->get_accessible()->set_name(tip);
}

}  // namespace brimlode::shell::views
