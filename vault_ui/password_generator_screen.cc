/*
 * Runs the generator page: an option change starts a new password through the fade and restarts
 * the timer that saves the options. The service's notifications redraw the page, and a change of
 * vault replaces the options. Copying and clearing the history are tasks that wait, so they keep a
 * local screen context and ask it whether the page is still shown before going on. After end() no
 * new password is requested and no options are saved.
 */
#include "vault_ui/password_generator_screen.h"

#include <cmath>
#include <utility>

#include "core/records/unicode_text.h"
#include "platform/async/spawn.h"
#include "shell/shared_ui_helpers.h"
#include "vault_ui/entry_actions.h"
#include "vault_ui/password_generator.h"
#include "vault_ui/vault_clipboard_copy.h"

namespace brimlode::vault_ui {

using core::SnackType;

namespace {

constexpr std::chrono::milliseconds kShortBar{2000};
constexpr std::chrono::milliseconds kInvalidBar{3000};
constexpr std::chrono::milliseconds kLongBar{4000};

// A class's switch in the options, writable or not as the options are.
template <class Options>
auto& flagOf(Options& options, CharClass kind) {
  switch (kind) {
    case CharClass::uppercase:
      return options.uppercase;
    case CharClass::lowercase:
      return options.lowercase;
    case CharClass::digits:
      return options.digits;
    case CharClass::symbols:
      break;
  }
  return options.symbols;
}

int enabledClasses(const core::GeneratorOptions& options) {
  return int{options.uppercase} + int{options.lowercase} + int{options.digits} +
         int{options.symbols};
}

}  // namespace

PasswordGeneratorScreen::PasswordGeneratorScreen(shell::ScreenContext context,
                                                 core::VaultService& service,
                                                 core::SecureClipboard& clipboard,
                                                 platform::Timers& timers)
    : context_(std::move(context)),
      service_(service),
      clipboard_(clipboard),
      timers_(timers),
      fade_(timers, kFadeDuration, [this] { state_.update([] {}); }) {
  // Comes before the first password, which is made from these options.
  followCurrentVault();
  vaultWatch_ = service_.addListener([this] {
    if (ended_) return;
    // False while there is no vault data, so the page then keeps its options. The same vault's
    // notifications still update the state, which redraws the history, but leave edits in progress
    // alone.
    const bool otherVault = service_.vaultData() && service_.currentVaultId() != vaultId_;
    state_.update([this, otherVault] {
      if (otherVault) followCurrentVault();
    });
    if (otherVault) regeneratePassword();
  });
  regeneratePassword();
}

void PasswordGeneratorScreen::followCurrentVault() {
  const std::optional<core::VaultData>& data = service_.vaultData();
  // Drops a save still waiting for the previous vault, because `options_` is about to hold other
  // options.
  storeTimer_ = {};
  options_ = data ? data->settings.defaultGenerator : core::GeneratorOptions{};
  vaultId_ = data ? service_.currentVaultId() : std::string();
  excludeText_ = options_.excludeChars.value_or("");
}

std::string PasswordGeneratorScreen::lengthText() const {
  return std::to_string(core::utf16Length(password_)) + " Zeichen";
}

bool PasswordGeneratorScreen::classEnabled(CharClass kind) const { return flagOf(options_, kind); }

std::vector<core::GeneratorHistoryItem> PasswordGeneratorScreen::history() const {
  const std::optional<core::VaultData>& data = service_.vaultData();
  if (!data) return {};
  return data->settings.generatorHistory;
}

void PasswordGeneratorScreen::setLength(int64_t length) {
  if (length == options_.length) return;
  state_.update([this, length] { options_.length = length; });
  optionsChanged();
}

bool PasswordGeneratorScreen::setClassEnabled(CharClass kind, bool enabled) {
  bool& flag = flagOf(options_, kind);
  if (flag == enabled) return true;
  // Refused before the state changes, so at least one switch stays on. The exclude text can still
  // empty the pool; generate() handles that case.
  if (!enabled && enabledClasses(options_) <= 1) {
    shell::showSnack(context_, "Mindestens ein Zeichentyp muss aktiv sein", SnackType::info,
                     std::nullopt, kLongBar);
    return false;
  }
  state_.update([&flag, enabled] { flag = enabled; });
  optionsChanged();
  return true;
}

void PasswordGeneratorScreen::setExcludeText(std::string text) {
  if (text == excludeText_) return;
  state_.update([this, &text] {
    excludeText_ = std::move(text);
    // An empty field is stored as no exclusions rather than as an empty string.
    options_.excludeChars =
        excludeText_.empty() ? std::nullopt : std::optional<std::string>(excludeText_);
  });
  optionsChanged();
}

void PasswordGeneratorScreen::optionsChanged() {
  regeneratePassword();
  if (vaultId_.empty()) return;  // without a vault the options are not kept
  // Replacing the handle restarts the delay: changes at 0 ms and 600 ms lead to one save at 1600
  // ms.
  storeTimer_ = timers_.startOneShot(kStoreDelay, [this] { storeOptions(); });
}

void PasswordGeneratorScreen::storeOptions() {
  storeTimer_ = {};
  // The options belong to `vaultId_`; they must not become the default of another vault.
  if (ended_ || !service_.vaultData() || service_.currentVaultId() != vaultId_) return;
  // A failed save leaves the vault as it was; the page keeps its copy for the next change.
  platform::spawn([](core::VaultService& service, core::GeneratorOptions options,
                     std::string vaultId) -> platform::Task<void> {
    // The lambda captures nothing, because its object is gone after the spawn statement while the
    // parameters live on in the coroutine. They are copies, so later edits on the page do not
    // alter this save.
    try {
      co_await service.changeVault([&options, &vaultId, &service](core::VaultData& data) {
        // Asked again when the change is applied, as the current vault may have changed since the
        // save was started.
        if (service.currentVaultId() != vaultId) return;
        data.settings.defaultGenerator = options;
      });
    } catch (...) {
    }
  }(service_, options_, vaultId_));
}

void PasswordGeneratorScreen::regeneratePassword() {
  if (ended_) return;
  // A request during the fade-out is answered by the generate() at its end, which clears the flag.
  // One made during the fade-in stays pending and starts another round when that fade is over.
  if (fade_.running()) {
    pendingRequest_ = true;
    return;
  }
  // Runs towards full fade, where the opacity is 0, so the text is exchanged while it cannot be
  // seen.
  fade_.run(true, [this] {
    generate();
    fade_.run(false, [this] {
      if (!pendingRequest_) return;
      pendingRequest_ = false;
      regeneratePassword();
    });
  });
}

void PasswordGeneratorScreen::generate() {
  // The options as they are now answer every request made so far.
  pendingRequest_ = false;
  std::string made;
  bool failed = false;
  try {
    made = generatePassword(options_);
  } catch (...) {
    failed = true;
  }
  // After a failure `made` is empty: the old password goes, the page shows "..." and there is
  // nothing to copy.
  state_.update([this, &made] { password_ = std::move(made); });
  if (failed) {
    shell::showSnack(context_,
                     "Generator-Einstellungen ungültig — bitte mindestens eine Zeichen-Klasse "
                     "aktivieren.",
                     SnackType::error, std::nullopt, kInvalidBar);
  }
}

platform::Task<void> PasswordGeneratorScreen::copyGeneratedPassword() {
  if (password_.empty() || copied_) co_return;
  // Password and options are copied before the wait, since a new password may be made or end() may
  // clear them meanwhile. The history then records what was really copied.
  const std::string password = password_;
  const core::GeneratorOptions options = options_;
  shell::ScreenContext context = context_;
  const bool done = co_await copyForVaultClearing(service_, clipboard_, password);
  if (!context.shown()) co_return;
  if (!done) {
    shell::showSnack(context, "Kopieren fehlgeschlagen", SnackType::error, std::nullopt, kShortBar);
    co_return;
  }
  // Not awaited, so "Kopiert" appears without waiting for the history to be saved.
  platform::spawn(recordGeneratedPassword(context, service_, password, options));
  state_.update([this] { copied_ = true; });
  copiedTimer_ = timers_.startOneShot(kCopiedDuration, [this] {
    copiedTimer_ = {};
    state_.update([this] { copied_ = false; });
  });
  shell::showSnack(context, "Passwort kopiert", SnackType::info, std::nullopt, kShortBar);
}

platform::Task<void> PasswordGeneratorScreen::copyHistoryPassword(core::GeneratorHistoryItem item) {
  shell::ScreenContext context = context_;
  const bool done = co_await copyForVaultClearing(service_, clipboard_, item.password);
  if (!context.shown()) co_return;
  shell::showSnack(context, done ? "Passwort kopiert" : "Kopieren fehlgeschlagen",
                   done ? SnackType::info : SnackType::error, std::nullopt, kShortBar);
}

platform::Task<void> PasswordGeneratorScreen::clearGeneratorHistory() {
  shell::ScreenContext context = context_;
  shell::ConfirmationDialogs* dialogs = context.dialogs();
  if (dialogs == nullptr) co_return;
  // Built before the wait: the compiler mishandles a braced temporary inside co_await.
  shell::ConfirmationDialog question{
      .title = "Historie löschen?",
      .text =
          "Alle gespeicherten Passwörter werden aus dem Tresor entfernt. Dies kann nicht "
          "rückgängig gemacht werden.",
      .cancelLabel = "Abbrechen",
      .confirmLabel = "Löschen",
      .destructive = true};
  std::optional<bool> answer = co_await dialogs->confirm(std::move(question));
  // A dialog closed without an answer gives no value, which differs from true and so counts as a
  // refusal.
  if (answer != true || !context.shown()) co_return;
  bool failed = false;
  try {
    co_await service_.clearGeneratorHistory(service_.currentVaultId());
  } catch (...) {
    failed = true;
  }
  if (failed) {
    shell::showSnack(context, "Speichern fehlgeschlagen.", SnackType::error, std::nullopt,
                     kLongBar);
  }
}

void PasswordGeneratorScreen::end() {
  // Set first, so that a notification or request from here on returns early.
  ended_ = true;
  vaultWatch_ = {};
  // Must stop before the password is cleared: the end of a fade-out calls generate(), which does
  // not check `ended_` and would make a new one.
  fade_.stop();
  storeTimer_ = {};
  copiedTimer_ = {};
  password_.clear();
  excludeText_.clear();
  options_.excludeChars.reset();
  copied_ = false;
}

}  // namespace brimlode::vault_ui
