#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/records/generator_history_item.h"
#include "core/records/generator_options.h"
#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"
#include "vault_ui/fade_animation.h"

namespace brimlode::vault_ui {

// The character classes in their fixed order.
enum class CharClass { uppercase, lowercase, digits, symbols };

// The home's "Generator" page: options being edited (a copy of the current vault's default
// options, stored back as that default 1 s after the last change), the password they make with
// its fade, copying it and the vault's history of copied passwords. The view redraws on state().
class PasswordGeneratorScreen {
 public:
  static constexpr std::chrono::milliseconds kFadeDuration{300};
  static constexpr std::chrono::milliseconds kStoreDelay{1000};
  static constexpr std::chrono::milliseconds kCopiedDuration{1200};

  PasswordGeneratorScreen(shell::ScreenContext context, core::VaultService& service,
                          core::SecureClipboard& clipboard, platform::Timers& timers);
  PasswordGeneratorScreen(const PasswordGeneratorScreen&) = delete;
  PasswordGeneratorScreen& operator=(const PasswordGeneratorScreen&) = delete;

  shell::ScreenState& state() { return state_; }

  const core::GeneratorOptions& options() const { return options_; }
  const std::string& password() const { return password_; }
  // "..." while there is no password.
  std::string shownPassword() const { return password_.empty() ? "..." : password_; }
  std::string lengthText() const;
  // The password's opacity: 1 - the fade's value.
  double opacity() const { return 1.0 - fade_.value(); }
  bool copied() const { return copied_; }
  const std::string& excludeText() const { return excludeText_; }
  bool classEnabled(CharClass kind) const;
  // Newest first; empty without vault data.
  std::vector<core::GeneratorHistoryItem> history() const;

  void setLength(int64_t length);
  // False when the switch must stay on: it is the last class in force ("Mindestens ein
  // Zeichentyp muss aktiv sein" shows).
  bool setClassEnabled(CharClass kind, bool enabled);
  void setExcludeText(std::string text);

  // Fades out, makes a password from the options as they are then, fades in. A request while
  // the fade runs is kept and runs once it ends.
  void regeneratePassword();
  platform::Task<void> copyGeneratedPassword();
  platform::Task<void> copyHistoryPassword(core::GeneratorHistoryItem item);
  // Asks "Historie löschen?" and empties the history on "Löschen".
  platform::Task<void> clearGeneratorHistory();

  // The lock: the shown password, the exclude text and the copied flag go.
  void end();

 private:
  void optionsChanged();
  void generate();
  void storeOptions();
  void followCurrentVault();

  shell::ScreenContext context_;
  core::VaultService& service_;
  core::SecureClipboard& clipboard_;
  platform::Timers& timers_;
  shell::ScreenState state_;
  core::GeneratorOptions options_;
  std::string vaultId_;
  std::string password_;
  std::string excludeText_;
  bool copied_ = false;
  bool pendingRequest_ = false;
  bool ended_ = false;
  FadeAnimation fade_;
  platform::TimerHandle copiedTimer_;
  platform::TimerHandle storeTimer_;
  platform::Subscription vaultWatch_;
};

}  // namespace brimlode::vault_ui
