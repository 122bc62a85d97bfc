#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include <array>
#include <optional>
#include <string>

#include "core/service/vault_service.h"
#include "shell/views/password_field.h"
#include "shell/views/strength_meter.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/entry_editor_screen.h"
#include "vault_ui/views/custom_fields_editor_view.h"
#include "vault_ui/views/icon_action_button.h"
#include "vault_ui/views/icon_chooser_dialog.h"
#include "vault_ui/views/tags_editor_view.h"

namespace brimlode::vault_ui::views {

// "/entry/new" and "/entry/edit" on the screen: the head bar with back, star and "Speichern", and
// the form in a scrolled column at most 600 wide. Leaving by Escape or the back button asks
// before changes are lost; however the page closes, its inputs are emptied first.
class EntryEditorView final : public shell::views::WidgetScreen {
 public:
  EntryEditorView(shell::ScreenContext& context, core::VaultService& vault,
                  std::optional<std::string> entryId);
  ~EntryEditorView() override;

  std::string typeName() const override { return "EntryEditorScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }

  EntryEditorScreen& controller() { return *controller_; }
  Gtk::Label& titleLabel() { return *title_; }
  Gtk::Button& backButton() { return *back_; }
  IconActionButton& favoriteButton() { return *favorite_; }
  Gtk::Button& saveButton() { return *save_; }
  Gtk::Button& iconBox() { return *iconBox_; }
  // The single-line input of a text; the password's is the password field's.
  Gtk::Entry& input(EntryInput input);
  Gtk::Label& errorLabel(EntryInput input);
  shell::views::PasswordField& passwordField() { return *password_; }
  Gtk::Button& generateButton() { return *generate_; }
  shell::views::StrengthMeter& strengthMeter() { return *meter_; }
  Gtk::TextView& notes() { return *notes_; }
  Gtk::FlowBox& categoryChips() { return *categories_; }
  TagsEditorView& tagsEditor() { return *tags_; }
  CustomFieldsEditorView& customFields() { return *fields_; }
  Gtk::Button& addTotpButton() { return *addTotp_; }
  IconActionButton& removeTotpButton() { return *removeTotp_; }

 private:
  Gtk::Widget* build();
  Gtk::Widget* buildHeadBar();
  Gtk::Widget* buildCredentials();
  Gtk::Widget* buildTotp();
  Gtk::Widget* buildNotes();
  // A labelled input with its error text below; the texts of `kind` go to the controller.
  Gtk::Widget* labelledInput(EntryInput kind, const std::string& label, const char* icon,
                             int maxLength, Gtk::InputPurpose purpose);
  void connectInput(EntryInput kind, Gtk::Entry& entry);
  void scheduleRefresh();
  void refresh();
  void refreshCategories();
  void wipe();

  NavigatorIconChooser iconChooser_;
  std::optional<EntryEditorScreen> controller_;
  shell::ScreenContext context_;
  platform::Subscription stateWatch_;
  sigc::connection pendingRefresh_;
  sigc::connection pendingLoad_;

  Gtk::Widget* root_ = nullptr;
  Gtk::Button* back_ = nullptr;
  Gtk::Label* title_ = nullptr;
  IconActionButton* favorite_ = nullptr;
  Gtk::Button* save_ = nullptr;
  Gtk::Spinner* saving_ = nullptr;
  Gtk::Button* iconBox_ = nullptr;
  Gtk::Image* iconImage_ = nullptr;
  std::array<Gtk::Entry*, 7> inputs_{};
  std::array<Gtk::Label*, 7> errors_{};
  shell::views::PasswordField* password_ = nullptr;
  Gtk::Button* generate_ = nullptr;
  shell::views::StrengthMeter* meter_ = nullptr;
  Gtk::TextView* notes_ = nullptr;
  Gtk::FlowBox* categories_ = nullptr;
  std::vector<std::string> shownCategories_;
  std::optional<std::string> shownCategory_;
  TagsEditorView* tags_ = nullptr;
  CustomFieldsEditorView* fields_ = nullptr;
  Gtk::Button* addTotp_ = nullptr;
  Gtk::Box* totpBox_ = nullptr;
  IconActionButton* removeTotp_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace brimlode::vault_ui::views
