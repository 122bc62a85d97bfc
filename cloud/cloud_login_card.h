#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cloud/sync_service.h"
#include "core/records/generator_options.h"
#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/secret_bytes.h"
#include "shell/screen_context.h"
#include "shell/screen_state.h"

namespace brimlode::cloud {

// The two fields of the sign-in card as its controller sees them.
class CloudLoginCardFields {
 public:
  virtual ~CloudLoginCardFields() = default;
  virtual std::string email() const = 0;
  virtual platform::SecretBytes password() const = 0;
  virtual void setPassword(const std::string& text) = 0;
  virtual void clearEmail() = 0;
  virtual void clearPassword() = 0;
};

// Makes a password from generator options (the vault screens' generator).
using PasswordGenerator = std::function<std::string(const core::GeneratorOptions& options)>;

// The options of "Sicheres Passwort generieren": 20 characters of all four classes.
inline const core::GeneratorOptions kAccountPasswordOptions{
    .length = 20, .uppercase = true, .lowercase = true, .digits = true, .symbols = true};

// The controller of the sign-in and registration card of the sync page: the mode, the password's
// visibility, the error text and the submit through the sync service. The card is shown from its
// creation until dispose(); what a submit learns after that is dropped.
class CloudLoginCard {
 public:
  // `context` is the page's; `afterLogin` runs once after each successful submit.
  CloudLoginCard(shell::ScreenContext context, SyncService& sync, CloudLoginCardFields& fields,
                 PasswordGenerator generator, std::function<void()> afterLogin);
  CloudLoginCard(const CloudLoginCard&) = delete;
  CloudLoginCard& operator=(const CloudLoginCard&) = delete;
  ~CloudLoginCard() { dispose(); }

  void dispose() { alive_.revoke(); }
  shell::ScreenState& state() { return state_; }

  bool loginMode() const { return loginMode_; }
  bool busy() const { return busy_; }
  bool passwordHidden() const { return passwordHidden_; }
  const std::optional<std::string>& errorText() const { return error_; }

  // "Anmelden" / "Konto erstellen".
  std::string heading() const;
  // "Neu registrieren" / "Bereits registriert".
  std::string modeSwitchLabel() const;
  // "Anmelden" / "Registrieren".
  std::string submitLabel() const;
  // "Passwort anzeigen" while hidden, else "Passwort verbergen".
  std::string visibilityTooltip() const;

  // Flips the mode and clears the error text; the typed values stay.
  void switchMode();
  void togglePasswordHidden();
  // Registration mode: a new password into the field, shown.
  void generatePassword();
  // The e-mail trimmed and the password as typed to the sync service's sign-in or registration.
  platform::Task<void> submit();

 private:
  bool shown() const { return alive_.weak().alive() && context_.shown(); }

  platform::LivenessToken alive_;
  shell::ScreenContext context_;
  SyncService& sync_;
  CloudLoginCardFields& fields_;
  PasswordGenerator generator_;
  std::function<void()> afterLogin_;
  shell::ScreenState state_;
  bool loginMode_ = true;
  bool busy_ = false;
  bool passwordHidden_ = true;
  std::optional<std::string> error_;
};

}  // namespace brimlode::cloud
