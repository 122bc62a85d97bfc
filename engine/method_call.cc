/*
 * Gives all copies of a call one shared PendingReply, which holds the caller's callback until the
 * first answer uses it up. Its destructor answers a call that nobody else did.
 */
#include "engine/method_call.h"

#include <glib.h>

#include "engine/main_loop.h"

namespace brimlode::engine {

class MethodCall::PendingReply {
 public:
  explicit PendingReply(ReplyCallback onReply) : onReply_(std::move(onReply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    answer(MethodResult::error("no-reply", "The method call was dropped without a reply"));
  }

  void answer(MethodResult result) {
    if (!onReply_) return;
    postToMainLoop(
        [onReply = std::move(onReply_), result = std::move(result)] { onReply(result); });
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. A second
    // answer, and the one from the destructor, then stops at the test above.
    onReply_ = nullptr;
  }

 private:
  ReplyCallback onReply_;
};

MethodCall::MethodCall(std::string method, Variant arguments, ReplyCallback onReply)
    : method_(std::move(method)),
      arguments_(std::move(arguments)),
      reply_(std::make_shared<PendingReply>(std::move(onReply))) {}

void MethodCall::respond(MethodResult result) const { reply_->answer(std::move(result)); }

}  // namespace brimlode::engine
