#pragma once

#include <cstdint>
#include <optional>

#include "platform/async/liveness_token.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "platform/clipboard/clipboard.h"
#include "platform/secret_bytes.h"

namespace brimlode::core {

// Puts secrets on the system clipboard and takes them off again: after a number of seconds, but
// only while the clipboard still holds what was copied, and unconditionally on clear() (every
// lock, the application leaving the foreground). One object serves the whole program; only the
// latest copy is ever cleared by a timer. Use from the main loop only.
class SecureClipboard {
 public:
  SecureClipboard(platform::Clipboard& clipboard, platform::Timers& timers);
  SecureClipboard(const SecureClipboard&) = delete;
  SecureClipboard& operator=(const SecureClipboard&) = delete;

  // Copies the text and, when seconds > 0, clears it after that many seconds if it is still
  // there. A clipboard failure reaches the caller; the text stays remembered and no timer runs.
  platform::Task<void> copy(platform::SecretBytes text, int64_t seconds);
  // Empties the clipboard whatever it holds and forgets the remembered text.
  platform::Task<void> clear();
  // The clear timer's action: empties the clipboard when it still holds the remembered text (or
  // cannot be read), else leaves the other program's text alone and forgets ours.
  platform::Task<void> clearIfStillOwn();

  void startTimers(int64_t seconds);
  void cancelTimers();

  bool hasRememberedText() const { return rememberedText_.has_value(); }
  // Seconds until the pending copy is cleared, counted down once a second; 0 when none is.
  int64_t remainingSeconds() const { return remainingSeconds_; }

 private:
  void forgetRememberedText();

  platform::Clipboard& clipboard_;
  platform::Timers& timers_;
  std::optional<platform::SecretBytes> rememberedText_;
  // Raised by every copy, so that a clearing that waited on the clipboard never touches a newer
  // copy.
  uint64_t copyGeneration_ = 0;
  platform::TimerHandle clearTimer_;
  platform::TimerHandle countdownTimer_;
  int64_t remainingSeconds_ = 0;
  platform::LivenessToken liveness_;
};

}  // namespace brimlode::core
