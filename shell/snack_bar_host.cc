/*
 * Keeps at most one bar and tells bars apart by a rising id. The timer, the handles, the action
 * and a newer bar all end a bar through hide, which ignores an id that is not the current one, so
 * a late call for a replaced bar does nothing.
 */
#include "shell/snack_bar_host.h"

namespace brimlode::shell {

std::optional<SnackLook> snackLook(core::SnackType type) {
  switch (type) {
    case core::SnackType::success:
      return SnackLook{"#00DD44", "emblem-ok-symbolic", "success"};
    case core::SnackType::error:
      return SnackLook{"#FF4444", "dialog-error-symbolic", "error"};
    case core::SnackType::warning:
      return SnackLook{"#FF9900", "dialog-warning-symbolic", "warning"};
    case core::SnackType::info:
      break;
  }
  return std::nullopt;
}

void SnackHandle::close() const {
  // A handle may outlive its host, so the token is tested before the pointer is followed.
  if (hostAlive_.alive()) host_->hide(id_);
}

SnackHandle SnackBarHost::show(std::string message, core::SnackType type,
                               std::optional<SnackAction> action,
                               std::chrono::milliseconds duration) {
  // With bar 1 shown, this hides it and cancels its timer before the new bar takes id 2.
  if (current_) hide(current_->id);
  const uint64_t id = nextId_++;
  current_ = SnackBar{id, std::move(message), type, std::move(action), duration};
  surface_.showBar(*current_);
  hideTimer_ = timers_.startOneShot(duration, [this, id] { hide(id); });
  return SnackHandle(*this, alive_.weak(), id);
}

void SnackBarHost::hide(uint64_t id) {
  if (!current_ || current_->id != id) return;
  current_.reset();
  hideTimer_.cancel();
  surface_.hideBar(id);
}

void SnackBarHost::pressAction(uint64_t id) {
  if (!current_ || current_->id != id || !current_->action) return;
  // Copied because hide destroys the stored action; hiding first also keeps a bar that the
  // callback shows from being hidden here.
  std::function<void()> onPressed = current_->action->onPressed;
  hide(id);
  if (onPressed) onPressed();
}

}  // namespace brimlode::shell
