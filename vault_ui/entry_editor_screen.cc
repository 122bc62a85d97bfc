/*
 * Holds the form for a new or an existing entry and writes it to the vault that was current when
 * the editor was built. For an existing entry loadEntry has to run first, because changes are not
 * marked until it has filled the form. The setters then store input and mark it unsaved; a save
 * validates, builds the entry from the form and writes it, and leaving asks first if something is
 * unsaved. If the vault is locked or another becomes current, the inputs are wiped and the screen
 * closes without a question.
 */
#include "vault_ui/entry_editor_screen.h"

#include <chrono>
#include <exception>
#include <utility>

#include "core/records/entry_copy_with.h"
#include "core/records/generator_options.h"
#include "core/records/unicode_text.h"
#include "platform/clock.h"
#include "platform/secret_bytes.h"
#include "platform/uuid.h"
#include "shell/confirmation_dialogs.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "vault_ui/entry_form_validation.h"
#include "vault_ui/password_generator.h"

namespace brimlode::vault_ui {

using core::SnackType;
using platform::Task;
using namespace std::chrono_literals;

namespace {

// Trimmed; absent when nothing is left.
std::optional<std::string> trimmedOrAbsent(const std::string& text) {
  // " a " becomes "a", and three spaces become absent, so a blank field is not stored as text.
  std::string trimmed(core::trimmedText(text));
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// As typed; absent when empty.
std::optional<std::string> typedOrAbsent(const std::string& text) {
  // Spaces count here, since they may belong to a password or to the layout of notes: two spaces
  // stay two spaces.
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

// The vault id and the id for a new entry are fixed once here, so a save repeated after a failure
// uses the same entry id. With an entry id given, the form starts out as loading.
EntryEditorScreen::EntryEditorScreen(shell::ScreenContext context, core::VaultService& service,
                                     IconChooser& iconChooser, CompletedActionHook completed,
                                     std::optional<std::string> entryId)
    : context_(std::move(context)),
      service_(service),
      iconChooser_(iconChooser),
      completed_(std::move(completed)),
      entryId_(std::move(entryId)),
      boundVaultId_(service.currentVaultId()),
      newEntryId_(platform::newUuidV4()),
      customFields_([this](const std::vector<core::CustomField>&) {
        state_.update([] {});  // the rows follow the new list
        markChanged();
      }),
      tagsEditor_([this](std::vector<std::string> tags) { setTags(std::move(tags)); }),
      isLoading_(entryId_.has_value()) {
  // closed_ is tested first, so notifications that arrive after closing do nothing.
  vaultWatch_ = service_.addListener([this] {
    if (!closed_ && !vaultStillBound()) closeUnbound();
  });
}

EntryEditorScreen::~EntryEditorScreen() { wipeInputs(); }

std::string EntryEditorScreen::screenTitle() const {
  return isNew() ? "Neuer Eintrag" : "Eintrag bearbeiten";
}

// Empty while the vault is locked, as are the tag suggestions.
std::vector<std::string> EntryEditorScreen::vaultCategories() const {
  const std::optional<core::VaultData>& data = service_.vaultData();
  return data ? data->categories : std::vector<std::string>{};
}

std::vector<std::string> EntryEditorScreen::tagSuggestions() const {
  const std::optional<core::VaultData>& data = service_.vaultData();
  return data ? core::distinctTags(*data) : std::vector<std::string>{};
}

// Both parts are needed: an unlocked vault may be a different one, and the right id alone does not
// show that the vault is open.
bool EntryEditorScreen::vaultStillBound() const {
  return service_.isUnlocked() && service_.currentVaultId() == boundVaultId_;
}

// findEntryById is given no vault, so the binding is tested before it; otherwise an entry of
// another vault could be found. None also for a new entry.
std::optional<core::VaultEntry> EntryEditorScreen::boundEntry() const {
  if (!entryId_ || !vaultStillBound()) return std::nullopt;
  return service_.findEntryById(*entryId_);
}

// Does nothing for a new entry. When the entry cannot be found, the screen reports it and closes,
// leaving the form unfilled.
void EntryEditorScreen::loadEntry() {
  if (!context_.shown() || !entryId_) return;
  std::optional<core::VaultEntry> entry = boundEntry();
  if (!entry) {
    shell::showSnack(context_,
                     "Eintrag nicht gefunden – möglicherweise auf einem anderen Gerät "
                     "gelöscht.",
                     SnackType::error);
    closeScreen();
    return;
  }
  // Fills the fields directly, without setText, because loaded values are not changes by the user.
  state_.update([&] {
    texts_[index(EntryInput::title)] = entry->title;
    texts_[index(EntryInput::username)] = entry->username.value_or("");
    texts_[index(EntryInput::password)] = entry->password.value_or("");
    texts_[index(EntryInput::email)] = entry->email.value_or("");
    texts_[index(EntryInput::website)] = entry->website.value_or("");
    texts_[index(EntryInput::notes)] = entry->notes.value_or("");
    category_ = entry->category;
    favorite_ = entry->favorite;
    customFields_.load(entry->customFields);
    tags_ = entry->tags;
    existingTotp_ = entry->otp;
    iconUrl_ = entry->iconUrl;
    // The form shows the secret alone; the other TOTP settings stay in existingTotp_ until
    // totpToStore joins them again.
    if (entry->otp) {
      showTotp_ = true;
      texts_[index(EntryInput::totpSecret)] = entry->otp->secret;
    }
    // Cleared after customFields_ and the rest are filled: until then markChanged returns early,
    // so nothing reported during loading counts as an edit.
    isLoading_ = false;
    hasUnsavedChanges_ = false;
  });
}

// Returns early once the flag is set, so further typing causes no extra redraw from here.
void EntryEditorScreen::markChanged() {
  if (isLoading_ || isSaving_ || hasUnsavedChanges_) return;
  state_.update([this] { hasUnsavedChanges_ = true; });
}

void EntryEditorScreen::setText(EntryInput input, std::string text) {
  state_.update([&] { replaceText(input, std::move(text)); });
  markChanged();
}

// Checks every field before publishing, so all errors appear together and those of corrected
// fields vanish. The secret is checked only while its block is shown; a hidden block cannot
// prevent saving.
bool EntryEditorScreen::validate() {
  EntryFormErrors errors{
      .title = validateTitleRequired(text(EntryInput::title)),
      .email = validateEmail(text(EntryInput::email)),
      .website = validateWebsiteUrl(text(EntryInput::website)),
      .totpSecret = showTotp_ ? validateTotpSecret(text(EntryInput::totpSecret)) : std::nullopt,
  };
  state_.update([&] { errors_ = std::move(errors); });
  return !errors_.any();
}

Task<void> EntryEditorScreen::onSavePressed() {
  if (isSaving_ || !validate()) co_return;
  // Set before the wait, so a second press during the save returns at once and cannot store the
  // entry twice.
  state_.update([this] { isSaving_ = true; });
  // The screen, and this controller with it, may be gone after the wait.
  const shell::ScreenContext context = context_;
  std::exception_ptr failure;
  try {
    co_await saveEditedEntry();
  } catch (...) {
    failure = std::current_exception();
  }
  // Comes before any further use of the controller's members; the copied context is what makes the
  // question possible after the screen has gone.
  if (!context.shown()) co_return;
  if (failure) {
    shell::showSnack(context, "Speichern fehlgeschlagen: " + mapSaveError(failure),
                     SnackType::error);
  }
  // Releases the save button's guard after a failure, so the user can try again with the input
  // still in place.
  state_.update([this] { isSaving_ = false; });
}

// A hidden block stores none, which drops the code. When no secret comes out of the field, the
// existing block is kept. A new secret replaces just the secret: a block with a period of 60 keeps
// 60.
std::optional<core::TotpConfig> EntryEditorScreen::totpToStore() const {
  if (!showTotp_) return std::nullopt;
  std::optional<std::string> secret = normalizedTotpSecret(text(EntryInput::totpSecret));
  if (!secret) return existingTotp_;
  core::TotpConfig totp = existingTotp_.value_or(core::TotpConfig{});
  totp.secret = std::move(*secret);
  return totp;
}

// The password and its date come from the caller, since a new and an edited entry work out the
// date differently. Notes are kept as typed, while the other optional texts are trimmed.
core::EntryChanges EntryEditorScreen::formValues(std::optional<std::string> password,
                                                 std::optional<int64_t> passwordChangedAt) const {
  return {
      .title = std::string(core::trimmedText(text(EntryInput::title))),
      .username = trimmedOrAbsent(text(EntryInput::username)),
      .password = std::move(password),
      .email = trimmedOrAbsent(text(EntryInput::email)),
      .website = trimmedOrAbsent(text(EntryInput::website)),
      .otp = totpToStore(),
      .notes = typedOrAbsent(text(EntryInput::notes)),
      .iconUrl = iconUrl_,
      .customFields = customFields(),
      .category = category_,
      .tags = tags_,
      .favorite = favorite_,
      .passwordChangedAt = passwordChangedAt,
  };
}

// The password's date moves only with the password. Stored "a" and typed "a" keeps the old date,
// typed "b" takes the present time, and an emptied field leaves no date.
core::VaultEntry EntryEditorScreen::editedEntry(const core::VaultEntry& found) const {
  std::optional<std::string> password = typedOrAbsent(text(EntryInput::password));
  std::optional<int64_t> passwordChangedAt = found.passwordChangedAt;
  if (password != found.password) {
    passwordChangedAt = password ? std::optional(platform::currentTimeMs()) : std::nullopt;
  }
  return core::entryCopyWith(found, formValues(std::move(password), passwordChangedAt));
}

// Without a password there is no date of change either.
core::VaultEntry EntryEditorScreen::newEntry() const {
  std::optional<std::string> password = typedOrAbsent(text(EntryInput::password));
  std::optional<int64_t> passwordChangedAt =
      password ? std::optional(platform::currentTimeMs()) : std::nullopt;
  // A fresh entry (created now) with this editor's id, filled from the form.
  return core::entryCopyWith(core::VaultEntry{.id = newEntryId_},
                             formValues(std::move(password), passwordChangedAt));
}

// Both writes name the bound vault and not the current one. Exceptions pass through to
// onSavePressed, which reports them; the completed hook is reached only when the write did not
// throw.
Task<void> EntryEditorScreen::saveEditedEntry() {
  const shell::ScreenContext context = context_;
  if (isNew()) {
    Task<core::VaultEntry> adding = service_.addEntry(boundVaultId_, newEntry());
    (void)co_await adding;
  } else {
    // Looked up again at saving time, so the edit builds on the entry as it is stored now and not
    // as it was when loaded.
    std::optional<core::VaultEntry> found = boundEntry();
    if (!found) {
      shell::showSnack(context_,
                       "Eintrag nicht mehr vorhanden – Änderungen konnten nicht gespeichert "
                       "werden.",
                       SnackType::error);
      closeScreen();
      // A normal return, so onSavePressed adds no second error to the message just shown.
      co_return;
    }
    co_await service_.replaceEntry(boundVaultId_, editedEntry(*found));
  }
  if (completed_) completed_();
  if (context.shown()) closeScreen();
}

// Returns whether the screen may be left. Nothing is asked when there are no unsaved changes or
// while a save is running.
Task<bool> EntryEditorScreen::confirmDiscardChanges() {
  const shell::ScreenContext context = context_;
  bool leave = !hasUnsavedChanges_ || isSaving_;
  if (!leave) {
    shell::ConfirmationDialogs* dialogs = context.dialogs();
    // With no way to ask, the user stays, so input is not lost unasked.
    if (dialogs == nullptr) co_return false;
    Task<std::optional<bool>> asking = dialogs->confirm({
        .title = "Änderungen verwerfen?",
        .text = "Du hast nicht gespeicherte Änderungen. Wenn du diesen Bildschirm verlässt, "
                "gehen sie verloren.",
        .cancelLabel = "Abbrechen",
        .confirmLabel = "Verwerfen",
        .destructive = true,
    });
    std::optional<bool> answer = co_await asking;
    // A dialog closed without an answer counts as a no, like "Abbrechen".
    leave = answer == true;
  }
  // The screen may have closed while the question was open, for instance because the vault was
  // locked; it is not closed again then.
  if (leave && context.shown()) closeScreen();
  co_return leave;
}

// Uses the vault's default generator settings, or the built-in ones when no vault data is
// available. The password goes only into the form and reaches the vault with the next save.
void EntryEditorScreen::regenerateEntryPassword() {
  const std::optional<core::VaultData>& data = service_.vaultData();
  const core::GeneratorOptions options =
      data ? data->settings.defaultGenerator : core::GeneratorOptions{};
  std::string password = generatePassword(options);
  state_.update([&] {
    replaceText(EntryInput::password, std::move(password));
    // Made visible so the user can see the password that has replaced the old one.
    obscurePassword_ = false;
  });
  markChanged();
  shell::showSnack(context_, "Neues Passwort generiert", SnackType::info, std::nullopt, 2s);
}

Task<void> EntryEditorScreen::openIconChooser() {
  const shell::ScreenContext context = context_;
  Task<std::optional<IconChoice>> choosing = iconChooser_.chooseIcon(iconUrl_);
  std::optional<IconChoice> choice = co_await choosing;
  // No choice keeps the present icon. The context is asked before closed_, because closed_ belongs
  // to the controller and may no longer exist after the wait.
  if (!choice || !context.shown() || closed_) co_return;
  state_.update([&] { iconUrl_ = std::move(choice->url); });
  markChanged();
}

void EntryEditorScreen::toggleFavorite() {
  state_.update([this] { favorite_ = !favorite_; });
  markChanged();
}

// Not marked as a change: visibility is not part of the entry.
void EntryEditorScreen::togglePasswordVisibility() {
  state_.update([this] { obscurePassword_ = !obscurePassword_; });
}

void EntryEditorScreen::tapCategory(const std::string& category) {
  state_.update([&] {
    // Tapping the selected category clears it, so an entry can go back to having none.
    if (category_ == category) {
      category_.reset();
    } else {
      category_ = category;
    }
  });
  markChanged();
}

void EntryEditorScreen::setTags(std::vector<std::string> tags) {
  state_.update([&] { tags_ = std::move(tags); });
  markChanged();
}

// Leaves existingTotp_ alone; showing the block changes nothing in it.
void EntryEditorScreen::addTotp() {
  state_.update([this] { showTotp_ = true; });
  markChanged();
}

void EntryEditorScreen::removeTotp() {
  state_.update([this] {
    showTotp_ = false;
    // Dropped along with the text: if the block were added again and left empty, totpToStore would
    // otherwise bring the removed one back.
    existingTotp_.reset();
    replaceText(EntryInput::totpSecret, "");
  });
  markChanged();
}

void EntryEditorScreen::closeScreen() {
  if (closed_) return;
  // Set before the pop, so that a second call, even one made during the pop, cannot close the page
  // below as well.
  closed_ = true;
  if (shell::Navigator* navigator = context_.navigator()) navigator->pop();
}

void EntryEditorScreen::closeUnbound() {
  // Wiped before closing and inside an update, so the view redraws with empty fields.
  state_.update([this] { wipeInputs(); });
  closeScreen();
}

// Leaves marking the change to its callers, which do so once their update is finished.
void EntryEditorScreen::replaceText(EntryInput input, std::string text) {
  // The text replaced may be a password: its buffer is not left behind readable.
  platform::wipeText(texts_[index(input)]);
  texts_[index(input)] = std::move(text);
}

void EntryEditorScreen::wipeInputs() {
  for (std::string& text : texts_) {
    platform::wipeText(text);
    // Clearing alone would just set the length to zero and leave the characters in the buffer, so
    // the wipe comes first.
    text.clear();
  }
}

}  // namespace brimlode::vault_ui
