#pragma once

#include <optional>
#include <string>

#include "vault_ui/vault_management_screens.h"

namespace brimlode::vault_ui {

// The registry's limit for a vault name; the name fields take no more characters.
inline constexpr int kVaultNameMaxLength = 50;

inline constexpr char kCreateVaultTitle[] = "Neuen Tresor erstellen";
inline constexpr char kRenameVaultTitle[] = "Tresor umbenennen";
inline constexpr char kEmptyVaultName[] = "Bitte einen Namen eingeben";

// The state of the create dialog: the name field and the firm flag.
class CreateVaultForm {
 public:
  std::string name;
  bool isFirmVault = false;

  // The firm switch's subtitle.
  std::string firmSubtitle() const;
  // "Erstellen": the trimmed name with the firm flag, or nothing for a blank name (the dialog
  // then shows kEmptyVaultName and stays open).
  std::optional<CreateVaultChoice> submit() const;
};

// "Tresor \"<name>\" unwiderruflich löschen?", a blank line, "Alle Einträge gehen verloren."
std::string deleteVaultQuestion(const std::string& name);

}  // namespace brimlode::vault_ui
