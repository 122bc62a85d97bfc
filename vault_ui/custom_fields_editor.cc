/*
 * Keeps the entry editor's fields and their row keys as two parallel lists. Each edit changes both
 * in step where positions shift, then hands the whole list on through handOn; an index out of
 * range changes nothing and hands nothing on.
 */
#include "vault_ui/custom_fields_editor.h"

#include <utility>

#include "vault_ui/custom_field_kinds.h"

namespace brimlode::vault_ui {

std::string CustomFieldsEditor::heading() const {
  return "Eigene Felder (" + std::to_string(fields_.size()) + ")";
}

void CustomFieldsEditor::load(std::vector<core::CustomField> fields) {
  fields_ = std::move(fields);
  rowKeys_.clear();
  // The counter runs on across loads, so a new row never takes the key of an earlier one.
  for (size_t i = 0; i < fields_.size(); ++i) rowKeys_.push_back(nextKey_++);
}

void CustomFieldsEditor::add(core::FieldType type) {
  fields_.push_back(createCustomField("", "", type));
  rowKeys_.push_back(nextKey_++);
  handOn();
}

void CustomFieldsEditor::replace(size_t index, core::CustomField field) {
  if (index >= fields_.size()) return;
  fields_[index] = std::move(field);
  handOn();
}

void CustomFieldsEditor::remove(size_t index) {
  if (index >= fields_.size()) return;
  fields_.erase(fields_.begin() + static_cast<ptrdiff_t>(index));
  rowKeys_.erase(rowKeys_.begin() + static_cast<ptrdiff_t>(index));
  handOn();
}

void CustomFieldsEditor::changeType(size_t index, core::FieldType type) {
  if (index >= fields_.size()) return;
  fields_[index] =
      customFieldCopyWith(fields_[index], {.hidden = core::isHiddenByDefault(type), .type = type});
  handOn();
}

void CustomFieldsEditor::reorder(size_t from, size_t to) {
  if (from >= fields_.size() || to > fields_.size()) return;
  // Taking the row out moves the later ones up by one. In A B C, moving 0 to 2 gives target 1 and
  // B A C; moving 2 to 0 keeps target 0 and gives C A B.
  const size_t target = from < to ? to - 1 : to;
  core::CustomField moved = fields_[from];
  const uint64_t key = rowKeys_[from];
  fields_.erase(fields_.begin() + static_cast<ptrdiff_t>(from));
  rowKeys_.erase(rowKeys_.begin() + static_cast<ptrdiff_t>(from));
  fields_.insert(fields_.begin() + static_cast<ptrdiff_t>(target), std::move(moved));
  rowKeys_.insert(rowKeys_.begin() + static_cast<ptrdiff_t>(target), key);
  handOn();
}

void CustomFieldsEditor::handOn() {
  if (changed_) changed_(fields_);
}

std::string syncedRowText(const std::string& previous, const std::string& next,
                          const std::string& input) {
  // When the user types "ab", next and input are both "ab" and the input stays; a field changed
  // elsewhere to "x" replaces it.
  return next != previous && next != input ? next : input;
}

}  // namespace brimlode::vault_ui
