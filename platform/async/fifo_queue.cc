#include "platform/async/fifo_queue.h"

#include "platform/async/main_context.h"

namespace brimlode::platform {

bool FifoQueue::tryTakeTurn() {
  if (busy_) return false;
  busy_ = true;
  return true;
}

void FifoQueue::passTurn() {
  if (waiting_.empty()) {
    busy_ = false;
    return;
  }
  // The queue stays busy: the turn goes straight to the next caller, nobody can slip in between.
  std::coroutine_handle<> next = waiting_.front();
  waiting_.pop_front();
  postToMainContext([next] { next.resume(); });
}

}  // namespace brimlode::platform
