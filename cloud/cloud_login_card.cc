#include "cloud/cloud_login_card.h"

#include <chrono>
#include <exception>
#include <utility>

#include "core/records/exceptions.h"
#include "core/records/unicode_text.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::cloud {

using namespace std::chrono_literals;
using platform::SecretBytes;
using platform::Task;

CloudLoginCard::CloudLoginCard(shell::ScreenContext context, SyncService& sync,
                               CloudLoginCardFields& fields, PasswordGenerator generator,
                               std::function<void()> afterLogin)
    : context_(std::move(context)),
      sync_(sync),
      fields_(fields),
      generator_(std::move(generator)),
      afterLogin_(std::move(afterLogin)) {}

std::string CloudLoginCard::heading() const { return loginMode_ ? "Anmelden" : "Konto erstellen"; }

std::string CloudLoginCard::modeSwitchLabel() const {
  return loginMode_ ? "Neu registrieren" : "Bereits registriert";
}

std::string CloudLoginCard::submitLabel() const { return loginMode_ ? "Anmelden" : "Registrieren"; }

std::string CloudLoginCard::visibilityTooltip() const {
  return passwordHidden_ ? "Passwort anzeigen" : "Passwort verbergen";
}

void CloudLoginCard::switchMode() {
  state_.update([this] {
    loginMode_ = !loginMode_;
    error_.reset();
  });
}

void CloudLoginCard::togglePasswordHidden() {
  state_.update([this] { passwordHidden_ = !passwordHidden_; });
}

void CloudLoginCard::generatePassword() {
  if (loginMode_) return;
  std::string password = generator_(kAccountPasswordOptions);
  fields_.setPassword(password);
  platform::wipeText(password);
  state_.update([this] { passwordHidden_ = false; });
}

Task<void> CloudLoginCard::submit() {
  if (busy_) co_return;
  const std::string email(core::trimmedText(fields_.email()));
  SecretBytes password = fields_.password();
  if (email.empty() || password.empty()) {
    state_.update([this] { error_ = "Bitte E-Mail und Passwort eingeben."; });
    co_return;
  }
  state_.update([this] {
    busy_ = true;
    error_.reset();
  });
  const bool registering = !loginMode_;
  platform::WeakLivenessToken alive = alive_.weak();
  std::exception_ptr failure;
  try {
    if (registering) {
      co_await sync_.registerAccount(email, std::move(password));
    } else {
      co_await sync_.login(email, std::move(password));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.alive() || !context_.shown()) co_return;
  if (failure) {
    fields_.clearPassword();
    std::string message = "Anmeldung fehlgeschlagen. Bitte erneut versuchen.";
    try {
      std::rethrow_exception(failure);
    } catch (const core::PellixCloudException& error) {
      message = error.message();
    } catch (...) {
    }
    state_.update([this, &message] {
      error_ = std::move(message);
      busy_ = false;
    });
    co_return;
  }
  shell::showSnack(context_,
                   registering ? "Konto erstellt und angemeldet!" : "Erfolgreich angemeldet!",
                   core::SnackType::success, std::nullopt, 4s);
  fields_.clearEmail();
  fields_.clearPassword();
  state_.update([this] { busy_ = false; });
  // Last: the page may put its account card in place of this one.
  if (afterLogin_) afterLogin_();
}

}  // namespace brimlode::cloud
