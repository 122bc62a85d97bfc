#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <optional>
#include <string>

#include "sharing/emergency_contacts_screen.h"
#include "shell/screen_context.h"
#include "shell/views/widget_screen.h"

namespace brimlode::sharing::views {

// A small dialog: the bold title, the content, "Abbrechen" and the confirm button at the end.
class EmergencyDialogScreen : public shell::views::WidgetScreen {
 public:
  EmergencyDialogScreen(std::string typeName, const std::string& title);
  std::string typeName() const override { return typeName_; }
  void dispose() override;
  Gtk::Widget& widget() override { return *box_; }

 protected:
  // A captioned field; the first one takes the focus when the dialog shows.
  Gtk::Entry* addField(const std::string& caption, const std::string& text,
                       Gtk::InputPurpose purpose);
  Gtk::Button* addButtons(shell::ScreenContext& context, const std::string& confirm);
  Gtk::Box& box() { return *box_; }

 private:
  std::string typeName_;
  Gtk::Box* box_;
  bool focusTaken_ = false;
};

// "Wartezeit für Recovery (24-168 h)": "Speichern" closes with the whole number of hours, or
// shows "Bitte eine ganze Zahl eingeben." below the field and stays open.
class WaitHoursDialog final : public EmergencyDialogScreen {
 public:
  WaitHoursDialog(shell::ScreenContext& context, int64_t current);
  Gtk::Entry& field() { return *field_; }
  Gtk::Label& message() { return *message_; }
  Gtk::Button& saveButton() { return *save_; }

 private:
  Gtk::Entry* field_;
  Gtk::Label* message_;
  Gtk::Button* save_;
};

// "Notfall-Kontakt hinzufügen": "Weiter" closes with the fields once M and N are whole numbers
// and does nothing before.
class AddEmergencyContactDialog final : public EmergencyDialogScreen {
 public:
  AddEmergencyContactDialog(shell::ScreenContext& context, const std::string& threshold,
                            const std::string& total);
  Gtk::Entry& emailField() { return *email_; }
  Gtk::Entry& thresholdField() { return *threshold_; }
  Gtk::Entry& totalField() { return *total_; }
  Gtk::Button& nextButton() { return *next_; }

 private:
  Gtk::Entry* email_;
  Gtk::Entry* threshold_;
  Gtk::Entry* total_;
  Gtk::Button* next_;
};

// The contacts screen's input dialogs on the window's navigator; the master password through the
// shell's prompt with the confirm label "OK".
class NavigatorEmergencyContactsDialogs final : public EmergencyContactsDialogs {
 public:
  explicit NavigatorEmergencyContactsDialogs(shell::ScreenContext context)
      : context_(std::move(context)) {}

  platform::Task<std::optional<platform::SecretBytes>> askMasterPassword() override;
  platform::Task<std::optional<int64_t>> askWaitHours(int64_t current) override;
  platform::Task<std::optional<EmergencyContactFields>> askNewContact(std::string threshold,
                                                                      std::string total) override;

 private:
  shell::ScreenContext context_;
};

}  // namespace brimlode::sharing::views
