#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"

namespace brimlode::vault_ui {

// The read-only password field of the entry detail without its widgets: masked until revealed,
// and "Kopiert" for 1.2 s after a copy that succeeded, during which the copy button is
// insensitive. `changed` redraws the field.
class PasswordDisplayState {
 public:
  static constexpr size_t kMaxBullets = 24;

  PasswordDisplayState(platform::Timers& timers, std::function<void()> changed)
      : timers_(timers), changed_(std::move(changed)) {}
  PasswordDisplayState(const PasswordDisplayState&) = delete;
  PasswordDisplayState& operator=(const PasswordDisplayState&) = delete;

  // "Kein Passwort" without one; else at most 24 bullets, or the password while revealed.
  std::string shownText(const std::optional<std::string>& password) const;
  static bool hasPassword(const std::optional<std::string>& password) {
    return password && !password->empty();
  }

  bool revealed() const { return revealed_; }
  void toggleReveal();
  const char* revealIcon() const {
    return revealed_ ? "view-conceal-symbolic" : "view-reveal-symbolic";
  }
  const char* revealLabel() const { return revealed_ ? "Verbergen" : "Anzeigen"; }
  const char* revealAccessibleLabel() const {
    return revealed_ ? "Passwort verbergen" : "Passwort anzeigen";
  }

  bool copied() const { return copied_; }
  const char* copyIcon() const { return copied_ ? "object-select-symbolic" : "edit-copy-symbolic"; }
  const char* copyLabel() const { return copied_ ? "Kopiert" : "Kopieren"; }
  const char* copyAccessibleLabel() const { return copied_ ? "Kopiert" : "Passwort kopieren"; }
  // Runs the copy; only when it reports success does the button turn to "Kopiert". Nothing while
  // it shows "Kopiert".
  platform::Task<void> copy(std::function<platform::Task<bool>()> onCopy);

 private:
  void setCopied(bool copied);

  platform::Timers& timers_;
  std::function<void()> changed_;
  bool revealed_ = false;
  bool copied_ = false;
  platform::TimerHandle copiedTimer_;
  platform::LivenessToken alive_;
};

}  // namespace brimlode::vault_ui
