#pragma once

#include <gio/gio.h>

#include <coroutine>
#include <functional>

namespace brimlode::platform {

// Awaits one asynchronous GIO-style call (one with a GAsyncReadyCallback). `start` begins the
// call with the callback and user data it is given; the awaiting coroutine resumes from the main
// context with the GAsyncResult, which the awaiter owns and which goes to the call's _finish
// function. Keep the awaiter in a named variable while it is awaited.
class GioAsyncCall {
 public:
  using Start = std::function<void(GAsyncReadyCallback callback, gpointer userData)>;

  explicit GioAsyncCall(Start start) : start_(std::move(start)) {}
  ~GioAsyncCall() {
    if (result_ != nullptr) g_object_unref(result_);
  }
  GioAsyncCall(const GioAsyncCall&) = delete;
  GioAsyncCall& operator=(const GioAsyncCall&) = delete;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    awaiting_ = awaiting;
    start_(&GioAsyncCall::completed, this);
  }
  GAsyncResult* await_resume() const noexcept { return result_; }

 private:
  static void completed(GObject* /*source*/, GAsyncResult* result, gpointer self) {
    auto* call = static_cast<GioAsyncCall*>(self);
    call->result_ = G_ASYNC_RESULT(g_object_ref(result));
    call->awaiting_.resume();
  }

  Start start_;
  std::coroutine_handle<> awaiting_;
  GAsyncResult* result_ = nullptr;
};

}  // namespace brimlode::platform
