/*
 * Takes a snapshot of the form's fields, checks it and hands it to the vault service, then writes
 * the outcome into the form's state. Input problems return before the form turns busy. After the
 * wait the lockout is dealt with first and the form only if it is still alive.
 */
#include "shell/recovery_reset_form.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/recovery/master_password_policy.h"
#include "core/recovery/recovery_code.h"
#include "shell/failure_message.h"

namespace brimlode::shell {

using platform::SecretBytes;
using platform::Task;

namespace {

SecretBytes trimmed(const SecretBytes& text) {
  constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";
  std::string_view view = text.textView();
  size_t first = view.find_first_not_of(kWhiteSpace);
  // Text of nothing but white space becomes empty; without this test substr would throw on npos.
  if (first == std::string_view::npos) return SecretBytes();
  size_t last = view.find_last_not_of(kWhiteSpace);
  // For " ab " first is 1 and last is 2, which gives a length of 2.
  return SecretBytes::fromText(view.substr(first, last - first + 1));
}

// Why the input cannot be submitted, or none.
std::optional<std::string> inputProblem(const SecretBytes& words, const SecretBytes& newPassword,
                                        const SecretBytes& confirmation) {
  // The checks run in a fixed order and the first problem is the one shown: words, password rules,
  // confirmation.
  if (!core::validateRecoveryCode(words.textView()))
    return "Ungültiger Recovery-Code (24 Wörter, BIP39).";
  for (std::string& message : core::checkMasterPasswordPolicy(newPassword.textView())) {
    // Messages that do not block are passed over, so they do not stop the reset.
    if (core::isBlockingPolicyMessage(message)) return std::move(message);
  }
  if (!std::ranges::equal(newPassword.view(), confirmation.view())) {
    return "Passwörter stimmen nicht überein.";
  }
  return std::nullopt;
}

}  // namespace

Task<void> resetWithRecoveryCodeFlow(core::VaultService& service, core::UnlockLockout& lockout,
                                     RecoveryResetFormState& state, RecoveryResetFormView& view,
                                     platform::WeakLivenessToken shown) {
  // Only the words are trimmed; a space at the end of a password counts, also when it is compared
  // with the confirmation.
  SecretBytes words = trimmed(view.recoveryWords());
  SecretBytes newPassword = view.newPassword();
  SecretBytes confirmation = view.confirmation();
  if (std::optional<std::string> problem = inputProblem(words, newPassword, confirmation)) {
    state.errorText = std::move(problem);
    view.stateChanged();
    co_return;
  }
  // The confirmation has done its work with the comparison, so it is wiped before the wait; the
  // other two are moved into the service.
  confirmation.wipe();
  state.isBusy = true;
  state.errorText.reset();
  state.successText.reset();
  view.stateChanged();
  std::optional<int64_t> count;
  std::string failure;
  try {
    count = co_await service.resetMasterPasswordWithRecoveryCode(std::move(words),
                                                                 std::move(newPassword));
  } catch (...) {
    failure = failureMessage(std::current_exception(),
                             "Wiederherstellung fehlgeschlagen. Bitte erneut versuchen.");
  }
  // Comes before the liveness test, so that a successful reset ends the lockout even when the form
  // has been closed. `count` is tested for presence, so a result of 0 is a success too.
  if (count) co_await lockout.recordSuccess();
  if (!shown.alive()) co_return;
  if (count) {
    view.clearFields();
    state.successText = "Erfolg! " + std::to_string(*count) +
                        " Tresor(e) wiederhergestellt. Du kannst dich jetzt mit dem neuen Passwort "
                        "einloggen.";
  } else {
    state.errorText = std::move(failure);
  }
  state.isBusy = false;
  view.stateChanged();
}

}  // namespace brimlode::shell
