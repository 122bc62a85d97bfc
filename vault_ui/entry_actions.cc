/*
 * Carries out what a screen does with an entry: copying a field, opening a link, deleting,
 * restoring, marking as favourite and noting a generated password. Failures of the awaited vault
 * and clipboard calls are caught and become a message or a result. Both deletions ask first and
 * write only if the screen is still shown after the answer. The one with undo leaves a bar whose
 * action owns the deleted entry and hands it to restoreDeletedEntry, unless a lock has cleared it
 * before.
 */
#include "vault_ui/entry_actions.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/records/entry_copy_with.h"
#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"
#include "platform/async/spawn.h"
#include "platform/clock.h"
#include "shell/failure_message.h"
#include "shell/link_opener.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "vault_ui/password_generator.h"

namespace brimlode::vault_ui {

using core::SnackType;
using platform::Task;
using namespace std::chrono_literals;

namespace {

// Compared with the text of a failure in isLockedFailure, so it must match the service's message
// exactly.
constexpr char kLockedMessage[] = "Tresor ist gesperrt.";
constexpr char kSaveFailedPrefix[] = "Speichern fehlgeschlagen: ";
constexpr char kRestoreFailed[] = "Wiederherstellung fehlgeschlagen – Tresor ggf. gesperrt.";
constexpr auto kUndoDuration = 5s;
constexpr auto kConfirmationDuration = 2s;

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Every byte but the unreserved characters and `kept` as %XX.
std::string percentEncoded(std::string_view text, char kept) {
  std::string encoded;
  // Works on bytes, so a character of several UTF-8 bytes gives several escapes: "ü" becomes
  // %C3%BC. The unsigned type keeps %02X at two digits.
  for (unsigned char c : text) {
    if (isUnreserved(c) || c == static_cast<unsigned char>(kept)) {
      encoded += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      encoded += escape;
    }
  }
  return encoded;
}

// The prefix must be in lower case, as only the text's characters are lowered.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool isLockedFailure(const std::exception_ptr& failure) {
  return shell::vaultServiceMessage(failure) == kLockedMessage;
}

void showRestoreFailure(shell::SnackBarHost& host) {
  if (const std::optional<shell::SnackBar>& current = host.current()) host.hide(current->id);
  host.show(kRestoreFailed, SnackType::error);
}

void showSaveFailure(const shell::ScreenContext& context, const std::exception_ptr& failure) {
  shell::showSnack(context, kSaveFailedPrefix + mapSaveError(failure), SnackType::error);
}

// The "Rückgängig" offer of one deletion, owned by its bar's action: it goes with the bar. A lock
// closes the bar, so that the copy of the entry (password included) goes at once.
struct UndoOffer {
  // Service and host are held by reference and must outlive the offer.
  core::VaultService& service;
  shell::SnackBarHost& host;
  std::string vaultId;
  // Empty once the undo has used it or a lock has cleared it.
  std::optional<core::VaultEntry> entry;
  std::optional<shell::SnackHandle> bar;
  platform::Subscription lockWatch;
};

void offerUndo(core::VaultService& service, shell::SnackBarHost& host, core::VaultEntry entry,
               std::string vaultId) {
  std::string message = "\"" + entry.title + "\" gelöscht";
  // Shared because the bar's action and the lock listener both need it; the action holds the one
  // lasting strong reference.
  auto offer = std::make_shared<UndoOffer>(
      UndoOffer{service, host, std::move(vaultId), std::move(entry), std::nullopt, {}});
  shell::SnackAction undo{"Rückgängig", [offer] {
                            // A lock took the copy of the entry away.
                            if (!offer->entry) return showRestoreFailure(offer->host);
                            core::VaultEntry restored = std::move(*offer->entry);
                            // A moved-from optional still counts as filled. The reset makes a
                            // second press find nothing instead of adding the entry again.
                            offer->entry.reset();
                            platform::spawn(restoreDeletedEntry(offer->service, std::move(restored),
                                                                offer->vaultId, offer->host));
                          }};
  offer->bar = host.show(std::move(message), SnackType::info, std::move(undo), kUndoDuration);
  // A strong reference in the listener would form a cycle, offer to subscription to listener to
  // offer, and the entry's copy would never be freed.
  std::weak_ptr<UndoOffer> watched = offer;
  offer->lockWatch = service.addListener([watched] {
    // Holds the offer until the callback ends, since closing the bar below drops the action's
    // reference to it.
    std::shared_ptr<UndoOffer> offer = watched.lock();
    if (!offer) return;
    // The listener also runs for other changes of the service. The offer stays as long as the
    // deleted entry's own vault is unlocked.
    if (offer->service.state() == core::VaultState::unlocked &&
        offer->service.isVaultUnlocked(offer->vaultId)) {
      return;
    }
    offer->entry.reset();
    if (offer->bar) offer->bar->close();  // the bar's action, and with it the offer, goes here
  });
}

}  // namespace

Task<bool> copyFieldToClipboard(shell::ScreenContext context, core::VaultService& service,
                                core::SecureClipboard& clipboard, CopyHighlight& highlight,
                                platform::SecretBytes value, std::string label,
                                CompletedActionHook completed) {
  if (value.empty()) co_return false;
  const std::optional<core::VaultData>& data = service.vaultData();
  // Read before the wait, because data refers to the service's own state, which may change while
  // the copy is under way.
  const int64_t seconds =
      data ? data->settings.clipboardClearSeconds : kClipboardSecondsWithoutData;
  service.restartAutoLockTimer();
  bool copied = true;
  try {
    co_await clipboard.copy(std::move(value), seconds);
  } catch (...) {
    copied = false;
  }
  if (!copied) {
    shell::showSnack(context, "Kopieren fehlgeschlagen — Zwischenablage nicht verfügbar.",
                     SnackType::error);
    co_return false;
  }
  // The hook runs even when the screen has gone, as the copy itself succeeded. The highlight
  // belongs to the screen and is touched only after the check below.
  if (completed) completed();
  if (!context.shown()) co_return true;
  highlight.show(label);
  shell::showSnack(context, label + " kopiert", SnackType::info, std::nullopt,
                   kConfirmationDuration);
  co_return true;
}

std::optional<std::string> entryLinkAddress(const core::CustomField& field) {
  switch (field.type) {
    case core::FieldType::phone:
      // The plus sign is kept for the country code: "+49 30" gives "tel:+49%2030".
      return "tel:" + percentEncoded(field.value, '+');
    case core::FieldType::email:
      return "mailto:" + percentEncoded(field.value, '@');
    case core::FieldType::url:
      if (startsWithIgnoringCase(field.value, "http://") ||
          startsWithIgnoringCase(field.value, "https://")) {
        return field.value;
      }
      return "https://" + field.value;
    default:
      return std::nullopt;
  }
}

void openEntryLink(const shell::ScreenContext& context, const core::CustomField& field) {
  std::optional<std::string> address = entryLinkAddress(field);
  shell::LinkOpener* opener = context.linkOpener();
  if (!address || opener == nullptr) return;
  try {
    // A handler that reports failure without throwing shows nothing.
    (void)opener->open(*address);
  } catch (...) {
    shell::showSnack(context, "Konnte nicht geöffnet werden", SnackType::info);
  }
}

// Context, entry and vault id are taken by value, as the coroutine runs on after the call returns;
// the service and the confirmation must outlive it.
Task<void> deleteEntryWithUndo(shell::ScreenContext context, core::VaultService& service,
                               DeleteConfirmation& confirmation, core::VaultEntry entry,
                               std::string vaultId) {
  Task<std::optional<bool>> asking = confirmation.confirmDeleteByTitle(entry.title);
  std::optional<bool> confirmed = co_await asking;
  // Covers cancelled and dismissed alike. The screen may also have closed while the dialog was
  // open.
  if (confirmed != true || !context.shown()) co_return;
  shell::SnackBarHost* host = context.snackHost();
  shell::Navigator* navigator = context.navigator();
  std::exception_ptr failure;
  try {
    co_await service.softDeleteEntry(vaultId, entry.id);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    showSaveFailure(context, failure);
    co_return;
  }
  if (!context.shown()) co_return;
  // The entry's screen closes here, so the bar is shown through the host fetched beforehand and
  // not through the context.
  if (navigator != nullptr) navigator->pop();
  if (host == nullptr) co_return;
  // Hiding the bar of an earlier deletion also ends that deletion's undo offer.
  if (const std::optional<shell::SnackBar>& current = host->current()) host->hide(current->id);
  offerUndo(service, *host, std::move(entry), std::move(vaultId));
}

shell::ConfirmationDialog confirmDeleteEntry(const std::string& title) {
  return {.title = kDeleteEntryTitle,
          .text = "Soll \"" + title + "\" unwiderruflich gelöscht werden?",
          .cancelLabel = "Abbrechen",
          .confirmLabel = "Löschen",
          .destructive = true};
}

// Asks with a plain dialog instead of the typed title, stays on the screen and offers no undo.
Task<void> confirmAndDeleteEntry(shell::ScreenContext context, core::VaultService& service,
                                 core::VaultEntry entry, std::string vaultId) {
  shell::ConfirmationDialogs* dialogs = context.dialogs();
  if (dialogs == nullptr) co_return;
  Task<std::optional<bool>> asking = dialogs->confirm(confirmDeleteEntry(entry.title));
  std::optional<bool> confirmed = co_await asking;
  if (confirmed != true || !context.shown()) co_return;
  std::exception_ptr failure;
  try {
    // The vault id is not needed again, but the entry is kept for its title in the message.
    co_await service.softDeleteEntry(std::move(vaultId), entry.id);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    showSaveFailure(context, failure);
    co_return;
  }
  shell::showSnack(context, "\"" + entry.title + "\" gelöscht", SnackType::info);
}

Task<void> restoreDeletedEntry(core::VaultService& service, core::VaultEntry entry,
                               std::string vaultId, shell::SnackBarHost& host) {
  bool failed = false;
  try {
    const bool current = service.currentVaultId() == vaultId;
    // An entry already present in the current vault counts as restored and is not added twice.
    if (!current || !service.findEntryById(entry.id)) {
      // Copied before the entry is moved away, for the check after adding.
      const std::string id = entry.id;
      Task<core::VaultEntry> adding = service.addEntry(vaultId, std::move(entry));
      (void)co_await adding;
      if (service.currentVaultId() != vaultId || !service.findEntryById(id)) {
        // Caught just below: the user sees the general restore message, not this text.
        throw core::VaultServiceException("Eintrag nach Wiederherstellung nicht gefunden.");
      }
    }
  } catch (...) {
    failed = true;
  }
  if (failed) showRestoreFailure(host);
}

Task<void> toggleEntryFavorite(shell::ScreenContext context, core::VaultService& service,
                               core::VaultEntry entry, std::string vaultId) {
  // Flips the flag of the entry handed in and then replaces the stored one whole, so the caller
  // must pass its current state. Success shows no message.
  core::VaultEntry flipped = core::entryCopyWith(entry, {.favorite = !entry.favorite});
  std::exception_ptr failure;
  try {
    co_await service.replaceEntry(std::move(vaultId), std::move(flipped));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) showSaveFailure(context, failure);
}

Task<void> recordGeneratedPassword(shell::ScreenContext context, core::VaultService& service,
                                   std::string password, core::GeneratorOptions options) {
  core::GeneratorHistoryItem item{.password = std::move(password),
                                  .generatedAt = platform::currentTimeMs(),
                                  .charset = charsetSummary(options)};
  // Counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts as two.
  item.length = static_cast<int64_t>(core::utf16Length(item.password));
  const std::optional<core::VaultData>& data = service.vaultData();
  // Compares with the front item alone: with A, B in the history, A is skipped while B is recorded
  // again.
  if (data && !data->settings.generatorHistory.empty() &&
      data->settings.generatorHistory.front().password == item.password) {
    co_return;
  }
  std::exception_ptr failure;
  try {
    co_await service.addGeneratorHistory(service.currentVaultId(), std::move(item));
  } catch (...) {
    failure = std::current_exception();
  }
  // A locked vault is passed over in silence; other failures are shown.
  if (failure && !isLockedFailure(failure)) {
    shell::showSnack(context, "Speichern fehlgeschlagen.", SnackType::error);
  }
}

// The result follows kSaveFailedPrefix in showSaveFailure, so it has to read well after a colon.
std::string mapSaveError(const std::exception_ptr& failure) {
  return shell::failureMessage(failure, "Bitte erneut versuchen.");
}

}  // namespace brimlode::vault_ui
