#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/records/custom_field.h"
#include "core/records/vault_entry.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clock.h"
#include "platform/secret_bytes.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "vault_ui/copy_highlight.h"
#include "vault_ui/countdown_ring_state.h"
#include "vault_ui/delete_confirmation.h"
#include "vault_ui/entry_actions.h"
#include "vault_ui/second_tick.h"

namespace brimlode::vault_ui {

// The read-only page of one entry of the current vault ("/entry/detail" with its id): a copy of
// the entry, redrawn when the entry changes (VaultEntry equality), its live one-time code, the
// label copied last, and the actions favourite, edit and delete. The code follows the entry: it
// is worked out on every second while the entry has a TOTP block and this page is the uppermost
// one. The view redraws on state().
class EntryDetailScreen {
 public:
  EntryDetailScreen(shell::ScreenContext context, core::VaultService& service,
                    core::SecureClipboard& clipboard, DeleteConfirmation& confirmation,
                    const platform::Clock& clock, platform::Timers& timers, std::string entryId,
                    CompletedActionHook completed = {});
  EntryDetailScreen(const EntryDetailScreen&) = delete;
  EntryDetailScreen& operator=(const EntryDetailScreen&) = delete;

  shell::ScreenState& state() { return state_; }

  const std::string& entryId() const { return entryId_; }
  // None shows "Eintrag nicht gefunden" under the title "Eintrag".
  const std::optional<core::VaultEntry>& entry() const { return entry_; }
  std::string title() const { return entry_ ? entry_->title : "Eintrag"; }
  std::string favoriteTooltip() const;

  // The card: the code split in two ("------" before the first one), whether it may be copied,
  // and the ring of the period at this second (none for a period below 1).
  const std::string& currentCode() const { return code_; }
  std::string cardCode() const;
  bool codeCopyable() const;
  std::optional<CountdownRingState> ring() const;

  // The label of the value copied last, for 1.2 s.
  const std::optional<std::string>& copiedLabel() const { return highlight_.label(); }

  // True when the value reached the clipboard.
  platform::Task<bool> copy(platform::SecretBytes value, std::string label);
  platform::Task<void> copyCode();
  void openLink(const core::CustomField& field);
  platform::Task<void> toggleFavorite();
  // "Bearbeiten": the editor of the entry as it is now, or the red bar when it is gone.
  void edit();
  // The menu's "Löschen": asks for the title, deletes, closes the page, offers "Rückgängig".
  platform::Task<void> deleteEntry();

 private:
  std::optional<core::VaultEntry> lookUp() const;
  // A notification of the service: the entry anew, the code following its TOTP block.
  void followEntry();
  void refreshCode();

  shell::ScreenContext context_;
  core::VaultService& service_;
  core::SecureClipboard& clipboard_;
  DeleteConfirmation& confirmation_;
  const platform::Clock& clock_;
  platform::Timers& timers_;
  std::string entryId_;
  CompletedActionHook completed_;

  shell::ScreenState state_;
  std::optional<core::VaultEntry> entry_;
  std::string code_;
  CopyHighlight highlight_;
  std::unique_ptr<SecondTick> tick_;
  platform::Subscription tickWatch_;
  platform::Subscription vaultWatch_;
};

// What a custom field's row shows as its value: at most 20 bullets for a hidden field, else the
// value.
std::string customFieldShownValue(const core::CustomField& field);
// Whether the row offers to open the value: url, e-mail and phone fields that are not hidden.
bool customFieldOpens(const core::CustomField& field);

}  // namespace brimlode::vault_ui
