/*
 * Writes a secret to the clipboard, remembers it, and compares the two later to decide whether the
 * clipboard may be emptied. Each copy cancels the timers of the one before and raises a generation
 * number. The clearing coroutines note that number before they wait and compare it afterwards, so
 * a copy made in between keeps its remembered text.
 */
#include "core/service/secure_clipboard.h"

#include <chrono>
#include <string>
#include <utility>

#include "platform/async/spawn.h"
#include "platform/async/unhandled_exception.h"
#include "platform/logger.h"

namespace brimlode::core {

using platform::SecretBytes;
using platform::Task;

SecureClipboard::SecureClipboard(platform::Clipboard& clipboard, platform::Timers& timers)
    : clipboard_(clipboard), timers_(timers) {}

Task<void> SecureClipboard::copy(SecretBytes text, int64_t seconds) {
  // A copy for 30 seconds followed 20 seconds later by another is thus cleared at second 50, not
  // at second 30.
  cancelTimers();
  ++copyGeneration_;
  rememberedText_.emplace(std::move(text));
  co_await clipboard_.writeText(rememberedText_->textView());
  if (seconds > 0) startTimers(seconds);
}

Task<void> SecureClipboard::clear() {
  cancelTimers();
  uint64_t generation = copyGeneration_;
  platform::WeakLivenessToken alive = liveness_.weak();
  co_await clipboard_.writeText("");
  // The remembered text goes only after the write succeeded; a failed write throws past this line
  // and keeps it.
  if (alive.alive() && generation == copyGeneration_) forgetRememberedText();
}

Task<void> SecureClipboard::clearIfStillOwn() {
  if (!rememberedText_) co_return;
  uint64_t generation = copyGeneration_;
  platform::WeakLivenessToken alive = liveness_.weak();
  std::optional<std::string> current;
  bool readFailed = false;
  try {
    current = co_await clipboard_.readText();
  } catch (...) {
    readFailed = true;
  }
  bool stillOwn =
      !readFailed && current && rememberedText_ && rememberedText_->textView() == *current;
  // The text read back may be the secret itself, so this second copy is wiped before any return.
  if (current) platform::wipeText(*current);
  if (!alive.alive() || generation != copyGeneration_) co_return;
  if (readFailed || stillOwn) {
    // A clipboard that cannot be read is emptied rather than left holding a secret.
    co_await clear();
  } else {
    cancelTimers();
    forgetRememberedText();
  }
}

void SecureClipboard::startTimers(int64_t seconds) {
  remainingSeconds_ = seconds;
  countdownTimer_ = timers_.startPeriodic(std::chrono::seconds(1), [this] {
    // Only the display counts here: 3 seconds run 3, 2, 1, 0. The one-shot timer below does the
    // clearing.
    if (--remainingSeconds_ <= 0) {
      remainingSeconds_ = 0;
      countdownTimer_.cancel();
    }
  });
  clearTimer_ = timers_.startOneShot(std::chrono::seconds(seconds), [this] {
    // The task is a parameter, not a capture: parameters live in the coroutine's frame, while this
    // lambda object is gone once the call has returned.
    platform::spawn([](Task<void> clearing) -> Task<void> {
      try {
        co_await clearing;
      } catch (...) {
        platform::Logger("SecureClipboard")
            .warning("SecureClipboard.clearIfStillOwn failed — clipboard may not be cleared: " +
                     platform::describeException(std::current_exception()));
      }
    }(clearIfStillOwn()));
  });
}

void SecureClipboard::cancelTimers() {
  clearTimer_.cancel();
  countdownTimer_.cancel();
  remainingSeconds_ = 0;
}

void SecureClipboard::forgetRememberedText() { rememberedText_.reset(); }

}  // namespace brimlode::core
