/*
 * Holds the reveal and copied flags, each changed by a method that then calls `changed_`; a timer
 * started by copy() takes the copied flag back.
 */
#include "vault_ui/password_display_state.h"

#include <chrono>

#include "vault_ui/copy_highlight.h"
#include "vault_ui/masked_text.h"

namespace brimlode::vault_ui {

std::string PasswordDisplayState::shownText(const std::optional<std::string>& password) const {
  if (!hasPassword(password)) return "Kein Passwort";
  return revealed_ ? *password : bulletsFor(*password, kMaxBullets);
}

void PasswordDisplayState::toggleReveal() {
  revealed_ = !revealed_;
  if (changed_) changed_();
}

platform::Task<void> PasswordDisplayState::copy(std::function<platform::Task<bool>()> onCopy) {
  if (copied_ || !onCopy) co_return;
  // Taken before the wait, because the object may be destroyed while the copy runs; the token is
  // asked before a member is touched again.
  platform::WeakLivenessToken alive = alive_.weak();
  platform::Task<bool> copying = onCopy();
  const bool succeeded = co_await copying;
  if (!succeeded || !alive.alive()) co_return;
  setCopied(true);
  copiedTimer_ = timers_.startOneShot(CopyHighlight::kDuration, [this] { setCopied(false); });
}

void PasswordDisplayState::setCopied(bool copied) {
  copied_ = copied;
  if (changed_) changed_();
}

}  // namespace brimlode::vault_ui
