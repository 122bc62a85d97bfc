#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/records/entry_copy_with.h"
#include "core/records/totp_config.h"
#include "core/records/vault_entry.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "vault_ui/custom_fields_editor.h"
#include "vault_ui/entry_actions.h"
#include "vault_ui/icon_chooser.h"
#include "vault_ui/tags_editor.h"

namespace brimlode::vault_ui {

// The seven text inputs of the entry editor.
enum class EntryInput { title, username, password, email, website, notes, totpSecret };

// The error texts under the inputs after a save was refused.
struct EntryFormErrors {
  std::optional<std::string> title;
  std::optional<std::string> email;
  std::optional<std::string> website;
  std::optional<std::string> totpSecret;
  bool any() const { return title || email || website || totpSecret; }
};

// The form in which a new entry of the current vault is made ("/entry/new") or one of its entries
// changed ("/entry/edit" with its id). It is bound to the vault current when it opened: when
// another vault becomes current or the vault locks, it empties its inputs, closes and stores
// nothing. The controller lives as long as its screen; its view redraws on state().
class EntryEditorScreen {
 public:
  EntryEditorScreen(shell::ScreenContext context, core::VaultService& service,
                    IconChooser& iconChooser, CompletedActionHook completed,
                    std::optional<std::string> entryId = std::nullopt);
  // The inputs' texts are wiped.
  ~EntryEditorScreen();
  EntryEditorScreen(const EntryEditorScreen&) = delete;
  EntryEditorScreen& operator=(const EntryEditorScreen&) = delete;

  shell::ScreenState& state() { return state_; }

  // "Neuer Eintrag" or "Eintrag bearbeiten".
  std::string screenTitle() const;
  const std::string& text(EntryInput input) const { return texts_[index(input)]; }
  const std::optional<std::string>& category() const { return category_; }
  bool favorite() const { return favorite_; }
  bool obscurePassword() const { return obscurePassword_; }
  const std::vector<core::CustomField>& customFields() const { return customFields_.fields(); }
  CustomFieldsEditor& customFieldsEditor() { return customFields_; }
  const std::vector<std::string>& tags() const { return tags_; }
  TagsEditor& tagsEditor() { return tagsEditor_; }
  const std::optional<core::TotpConfig>& existingTotp() const { return existingTotp_; }
  bool showTotp() const { return showTotp_; }
  const std::optional<std::string>& iconUrl() const { return iconUrl_; }
  bool isNew() const { return !entryId_; }
  bool isLoading() const { return isLoading_; }
  bool isSaving() const { return isSaving_; }
  bool hasUnsavedChanges() const { return hasUnsavedChanges_; }
  const EntryFormErrors& errors() const { return errors_; }
  // The current vault's categories and the tags of its entries, for the chips and suggestions.
  std::vector<std::string> vaultCategories() const;
  std::vector<std::string> tagSuggestions() const;

  // After the first frame: fills the form from the entry, or closes when it is missing.
  void loadEntry();
  // Every counted change: typing, the favourite button, category, tags, icon, custom fields and
  // the TOTP section. Nothing while loading or saving.
  void markChanged();
  // Typing into an input.
  void setText(EntryInput input, std::string text);

  // "Speichern": validates, stores and closes, or shows why not; the form stays as it was.
  platform::Task<void> onSavePressed();
  // Whether the screen may be left; asks when something changed and no save runs, and closes
  // the screen on yes.
  platform::Task<bool> confirmDiscardChanges();
  // The vault's default generator options into the password, shown unobscured. A refusal of the
  // options passes on and leaves the password.
  void regenerateEntryPassword();
  platform::Task<void> openIconChooser();

  void toggleFavorite();
  void togglePasswordVisibility();
  // A tapped category chip: selects it, or clears it when it was selected.
  void tapCategory(const std::string& category);
  void setTags(std::vector<std::string> tags);
  // The TOTP section's "Hinzufügen" and "OTP entfernen".
  void addTotp();
  void removeTotp();

 private:
  static size_t index(EntryInput input) { return static_cast<size_t>(input); }
  bool validate();
  platform::Task<void> saveEditedEntry();
  // Every field the form gives, with the password and its time as the path decides them.
  core::EntryChanges formValues(std::optional<std::string> password,
                                std::optional<int64_t> passwordChangedAt) const;
  core::VaultEntry editedEntry(const core::VaultEntry& found) const;
  core::VaultEntry newEntry() const;
  std::optional<core::TotpConfig> totpToStore() const;
  std::optional<core::VaultEntry> boundEntry() const;
  bool vaultStillBound() const;
  void closeScreen();
  // Another vault became current or the vault locked.
  void closeUnbound();
  void replaceText(EntryInput input, std::string text);
  void wipeInputs();

  shell::ScreenContext context_;
  core::VaultService& service_;
  IconChooser& iconChooser_;
  CompletedActionHook completed_;
  std::optional<std::string> entryId_;
  const std::string boundVaultId_;
  // Made once, so that a retried save of a new entry stores it once.
  const std::string newEntryId_;

  shell::ScreenState state_;
  std::array<std::string, 7> texts_;
  std::optional<std::string> category_;
  bool favorite_ = false;
  bool obscurePassword_ = true;
  CustomFieldsEditor customFields_;
  std::vector<std::string> tags_;
  TagsEditor tagsEditor_;
  std::optional<core::TotpConfig> existingTotp_;
  bool showTotp_ = false;
  std::optional<std::string> iconUrl_;
  bool isLoading_;
  bool isSaving_ = false;
  bool hasUnsavedChanges_ = false;
  bool closed_ = false;
  EntryFormErrors errors_;
  platform::Subscription vaultWatch_;
};

}  // namespace brimlode::vault_ui
