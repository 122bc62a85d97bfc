#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/textview.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "core/records/custom_field.h"
#include "platform/async/task.h"
#include "shell/screen_context.h"
#include "vault_ui/custom_fields_editor.h"
#include "vault_ui/views/icon_action_button.h"

namespace brimlode::vault_ui::views {

class CustomFieldsEditorView;

// One field's row: the type badge, the label input, "Verbergen"/"Sichtbar machen", "Entfernen",
// the drag handle and the value input of the field's kind ("Datum wählen" for dates). It keeps
// its inputs while its field is replaced.
class CustomFieldRowView final : public Gtk::EventBox {
 public:
  CustomFieldRowView(CustomFieldsEditorView& owner, uint64_t key, const core::CustomField& field);

  uint64_t key() const { return key_; }
  // The field at the row's position now; the inputs keep what is typed into them.
  void show(const core::CustomField& field);
  void wipe();

  Gtk::Button& typeBadge() { return badge_; }
  Gtk::Entry& labelInput() { return label_; }
  IconActionButton& visibilityButton() { return *visibility_; }
  IconActionButton& removeButton() { return *remove_; }
  Gtk::EventBox& dragHandle() { return handle_; }
  // The single-line value input, or none for a note.
  Gtk::Entry* valueInput() { return value_.get(); }
  Gtk::TextView* noteInput() { return note_.get(); }
  Gtk::Button* dateButton() { return dateButton_; }

 private:
  void buildValue();
  std::string valueText() const;
  void setValueText(const std::string& text);

  CustomFieldsEditorView& owner_;
  uint64_t key_;
  core::CustomField field_;
  Gtk::Box column_;
  Gtk::Box head_;
  Gtk::Box valueLine_;
  Gtk::Button badge_;
  Gtk::Entry label_;
  IconActionButton* visibility_ = nullptr;
  IconActionButton* remove_ = nullptr;
  Gtk::EventBox handle_;
  std::unique_ptr<Gtk::Entry> value_;
  std::unique_ptr<Gtk::TextView> note_;
  Gtk::Button* dateButton_ = nullptr;
  bool updating_ = false;
};

// "Eigene Felder (N)" with "Feld hinzufügen" and its type picker "Feldtyp wählen", the empty box
// or the rows; rows move by drag and drop or Alt+Up/Alt+Down. Every change goes to the editor.
class CustomFieldsEditorView final : public Gtk::Box {
 public:
  CustomFieldsEditorView(shell::ScreenContext context, CustomFieldsEditor& editor);

  // Follows the editor's list: rows by key, in list order.
  void refresh();
  void wipe();

  Gtk::Label& heading() { return heading_; }
  Gtk::Button& addButton() { return add_; }
  Gtk::Popover& typePicker() { return *picker_; }
  Gtk::Widget& emptyBox() { return empty_; }
  // The rows in list order.
  std::vector<CustomFieldRowView*> rows() const;

  // What a row hands up, by its key.
  void rowEdited(uint64_t key, const core::CustomField& field);
  void rowRemoved(uint64_t key);
  void openTypeChange(uint64_t key);
  void openDatePicker(uint64_t key);
  void moveRow(uint64_t key, size_t to);
  std::optional<size_t> indexOf(uint64_t key) const;

 private:
  platform::Task<void> changeType(uint64_t key);
  platform::Task<void> pickDate(uint64_t key);

  shell::ScreenContext context_;
  CustomFieldsEditor& editor_;
  Gtk::Label heading_;
  Gtk::Button add_;
  std::unique_ptr<Gtk::Popover> picker_;
  Gtk::Box empty_;
  Gtk::Box list_;
  std::map<uint64_t, std::unique_ptr<CustomFieldRowView>> rows_;
};

// The icon of a kind (badge, pickers, value inputs).
const char* fieldKindIcon(core::FieldType type);

}  // namespace brimlode::vault_ui::views
