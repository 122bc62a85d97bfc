/*
 * Decides whether the typed title confirms a deletion, comparing both texts trimmed and in lower
 * case.
 */
#include "vault_ui/delete_confirmation.h"

#include "core/records/unicode_text.h"

namespace brimlode::vault_ui {

namespace {

std::string comparable(std::string_view text) { return core::lowerCase(core::trimmedText(text)); }

}  // namespace

bool DeleteByTitleForm::matches() const { return comparable(typed_) == comparable(title_); }

std::optional<bool> DeleteByTitleForm::submit() const {
  // None rather than false, which would stand for a cancelled dialog.
  if (!matches()) return std::nullopt;
  return true;
}

}  // namespace brimlode::vault_ui
