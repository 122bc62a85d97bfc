/*
 * Edits a copy of the category list, taken once at construction, and writes it back whole on save.
 */
#include "vault_ui/categories_editor.h"

#include <algorithm>

#include "core/records/unicode_text.h"

namespace brimlode::vault_ui {

CategoriesEditor::CategoriesEditor(core::VaultService& service, std::function<void()> onSaved)
    : service_(service), onSaved_(std::move(onSaved)) {
  if (const std::optional<core::VaultData>& data = service_.vaultData()) {
    categories_ = data->categories;
  }
}

bool CategoriesEditor::add(const std::string& input) {
  std::string category(core::trimmedText(input));
  // Case counts: beside "Mail", the input " Mail " is refused while "mail" is added.
  if (category.empty() || std::ranges::find(categories_, category) != categories_.end()) {
    return false;
  }
  categories_.push_back(std::move(category));
  return true;
}

void CategoriesEditor::remove(const std::string& category) {
  if (auto found = std::ranges::find(categories_, category); found != categories_.end()) {
    categories_.erase(found);
  }
}

platform::Task<bool> CategoriesEditor::save() {
  bool saved = true;
  try {
    co_await service_.replaceCategories(service_.currentVaultId(), categories_);
  } catch (...) {
    saved = false;
  }
  // Runs outside the try block, so that an exception from the callback is not reported as a failed
  // save.
  if (saved && onSaved_) onSaved_();
  co_return saved;
}

}  // namespace brimlode::vault_ui
