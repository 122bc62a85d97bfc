/*
 * Words the firm switch and the delete question, and turns the create dialog's raw input into a
 * choice.
 */
#include "vault_ui/vault_name_forms.h"

#include "core/records/unicode_text.h"

namespace brimlode::vault_ui {

std::string CreateVaultForm::firmSubtitle() const {
  return isFirmVault ? "Wird automatisch mit allen Firmenmitgliedern geteilt"
                     : "Privater Tresor — nur für dich";
}

// "  Privat " gives "Privat", and a name of blanks gives nothing. The form is not changed, so the
// field keeps what was typed.
std::optional<CreateVaultChoice> CreateVaultForm::submit() const {
  std::string trimmed(core::trimmedText(name));
  if (trimmed.empty()) return std::nullopt;
  return CreateVaultChoice{std::move(trimmed), isFirmVault};
}

std::string deleteVaultQuestion(const std::string& name) {
  return "Tresor \"" + name + "\" unwiderruflich löschen?\n\nAlle Einträge gehen verloren.";
}

}  // namespace brimlode::vault_ui
