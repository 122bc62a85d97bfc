#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace brimlode::cloud::views {

// A left-aligned paragraph that wraps, with an optional style class.
Gtk::Label* wrappedText(const std::string& text, const char* styleClass = nullptr);

// A box around one text: `boxClass` is shell::style::kDangerCard (bordered in the error colour,
// as a card) or shell::style::kSuccessBox.
Gtk::Box* textBox(Gtk::Label* text, const char* boxClass);

// A text field with its label above it; an e-mail field asks the keyboard for an address.
class LabelledEntry final : public Gtk::Box {
 public:
  LabelledEntry(const std::string& label, bool email);
  Gtk::Entry& entry() { return entry_; }

 private:
  Gtk::Label label_;
  Gtk::Entry entry_;
};

// The identifier by which assistive technology and tests find a field.
void setAccessibleId(Gtk::Widget& widget, const char* id);

// The message under a field, hidden while there is none.
Gtk::Label* fieldErrorLabel();
void showFieldError(Gtk::Label& label, const std::optional<std::string>& message);

}  // namespace brimlode::cloud::views
