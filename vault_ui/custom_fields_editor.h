#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/records/custom_field.h"

namespace brimlode::vault_ui {

// The custom fields of the entry editor: the list with one row key per field, so that a row keeps
// its inputs and focus while its field is replaced at every keystroke, moved or another removed.
// Every change hands the new list to `changed` once.
class CustomFieldsEditor {
 public:
  using Changed = std::function<void(const std::vector<core::CustomField>&)>;

  explicit CustomFieldsEditor(Changed changed) : changed_(std::move(changed)) {}

  const std::vector<core::CustomField>& fields() const { return fields_; }
  // The key of the row at each position.
  const std::vector<uint64_t>& rowKeys() const { return rowKeys_; }
  // "Eigene Felder (<n>)".
  std::string heading() const;

  // A new list, as loading an entry gives it: new rows, nothing handed on.
  void load(std::vector<core::CustomField> fields);

  // The type picker: an empty field of the kind at the end.
  void add(core::FieldType type);
  // A row's edit (label, value, visibility).
  void replace(size_t index, core::CustomField field);
  void remove(size_t index);
  // The type dialog: the new kind with its default visibility; label and value stay.
  void changeType(size_t index, core::FieldType type);
  // A row dropped from `from` at `to`, both positions in the list before the move (`to` may be
  // the size, after the last row).
  void reorder(size_t from, size_t to);

 private:
  void handOn();

  Changed changed_;
  std::vector<core::CustomField> fields_;
  std::vector<uint64_t> rowKeys_;
  uint64_t nextKey_ = 1;
};

// The text a row's input shows when its field changes from `previous` to `next`: the new text
// when it changed and the input does not show it yet, else the input's own text, so that the
// cursor stays where the user types.
std::string syncedRowText(const std::string& previous, const std::string& next,
                          const std::string& input);

}  // namespace brimlode::vault_ui
