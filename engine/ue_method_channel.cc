/*
 * Offers the Messenger's native side as a C interface built on GObject. A call from the
 * application is wrapped in a UeMethodCall, given to the plug-in's C handler and answered through
 * one of the respond functions. A call to the application goes out through the channel, and its
 * outcome comes back as a UeMethodResponse. Handlers and callbacks run from the main loop.
 */
#include "engine/ue_method_channel.h"

#include <memory>
#include <string>

#include "engine/messenger.h"

using brimlode::engine::ChannelSide;
using brimlode::engine::Messenger;
using brimlode::engine::MethodCall;
using brimlode::engine::MethodResult;
using brimlode::engine::Variant;

// Borrows a result that lives only as long as one callback. The response and the strings read from
// it must not be used after the callback returns, unless they were copied.
struct _UeMethodResponse {
  const MethodResult* result;
};

UeMethodResponseKind ue_method_response_get_kind(const UeMethodResponse* response) {
  switch (response->result->kind()) {
    case MethodResult::Kind::success:
      return UE_METHOD_RESPONSE_SUCCESS;
    case MethodResult::Kind::error:
      return UE_METHOD_RESPONSE_ERROR;
    case MethodResult::Kind::notImplemented:
      break;
  }
  return UE_METHOD_RESPONSE_NOT_IMPLEMENTED;
}

GVariant* ue_method_response_get_result(const UeMethodResponse* response) {
  return response->result->value().get();
}

const gchar* ue_method_response_get_error_code(const UeMethodResponse* response) {
  return response->result->errorCode().c_str();
}

const gchar* ue_method_response_get_error_message(const UeMethodResponse* response) {
  return response->result->errorMessage().c_str();
}

struct _UeMethodCall {
  GObject parent_instance;
  // Owned, and a plain pointer because GObject allocates this struct itself and runs no C++
  // constructor or destructor for it.
  MethodCall* call;
};

G_DEFINE_TYPE(UeMethodCall, ue_method_call, G_TYPE_OBJECT)

static void ue_method_call_finalize(GObject* object) {
  // This may drop the last share of the call. If nobody has responded by then, the caller gets the
  // "no-reply" error.
  delete UE_METHOD_CALL(object)->call;
  G_OBJECT_CLASS(ue_method_call_parent_class)->finalize(object);
}

static void ue_method_call_class_init(UeMethodCallClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ue_method_call_finalize;
}

static void ue_method_call_init(UeMethodCall* self) { self->call = nullptr; }

static UeMethodCall* ue_method_call_new(MethodCall call) {
  auto* self = UE_METHOD_CALL(g_object_new(ue_method_call_get_type(), nullptr));
  self->call = new MethodCall(std::move(call));
  return self;
}

const gchar* ue_method_call_get_name(UeMethodCall* call) {
  g_return_val_if_fail(UE_IS_METHOD_CALL(call), nullptr);
  return call->call->method().c_str();
}

GVariant* ue_method_call_get_args(UeMethodCall* call) {
  g_return_val_if_fail(UE_IS_METHOD_CALL(call), nullptr);
  return call->call->arguments().get();
}

void ue_method_call_respond_success(UeMethodCall* call, GVariant* result) {
  g_return_if_fail(UE_IS_METHOD_CALL(call));
  call->call->respond(MethodResult::success(Variant(result)));
}

void ue_method_call_respond_error(UeMethodCall* call, const gchar* code, const gchar* message) {
  g_return_if_fail(UE_IS_METHOD_CALL(call));
  // A std::string cannot be made from a null pointer, so a missing code or message becomes empty
  // text.
  call->call->respond(
      MethodResult::error(code != nullptr ? code : "", message != nullptr ? message : ""));
}

void ue_method_call_respond_not_implemented(UeMethodCall* call) {
  g_return_if_fail(UE_IS_METHOD_CALL(call));
  call->call->respond(MethodResult::notImplemented());
}

struct _UeMethodChannel {
  GObject parent_instance;
  gchar* name;
  gboolean has_handler;
};

G_DEFINE_TYPE(UeMethodChannel, ue_method_channel, G_TYPE_OBJECT)

static void ue_method_channel_finalize(GObject* object) {
  UeMethodChannel* self = UE_METHOD_CHANNEL(object);
  // The handler has to go first: the name is still needed to find it, and it holds a bare pointer
  // to this channel that is about to become invalid.
  if (self->has_handler)
    Messenger::instance().setHandler(ChannelSide::native, self->name, self, nullptr);
  g_free(self->name);
  G_OBJECT_CLASS(ue_method_channel_parent_class)->finalize(object);
}

static void ue_method_channel_class_init(UeMethodChannelClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ue_method_channel_finalize;
}

static void ue_method_channel_init(UeMethodChannel* self) {
  self->name = nullptr;
  self->has_handler = FALSE;
}

UeMethodChannel* ue_method_channel_new(const gchar* name) {
  g_return_val_if_fail(name != nullptr, nullptr);
  auto* self = UE_METHOD_CHANNEL(g_object_new(ue_method_channel_get_type(), nullptr));
  self->name = g_strdup(name);
  return self;
}

namespace {

// Owns the handler's user data; the handler holds no reference to the channel, so that a
// channel's finalization can remove the handler.
struct NativeHandler {
  UeMethodChannel* channel;
  UeMethodCallHandler handler;
  gpointer user_data;
  GDestroyNotify destroy_notify;

  // Runs when the last share of the handler is gone. Replacing or removing it gives up the map's
  // share, but a call being handled still has a copy, so the user data outlives that call.
  ~NativeHandler() {
    if (destroy_notify != nullptr) destroy_notify(user_data);
  }
};

}  // namespace

void ue_method_channel_set_method_call_handler(UeMethodChannel* channel,
                                               UeMethodCallHandler handler, gpointer user_data,
                                               GDestroyNotify destroy_notify) {
  g_return_if_fail(UE_IS_METHOD_CHANNEL(channel));
  channel->has_handler = handler != nullptr;
  if (handler == nullptr) {
    Messenger::instance().setHandler(ChannelSide::native, channel->name, channel, nullptr);
    // No handler is stored that could own the user data, so it is released at once.
    if (destroy_notify != nullptr) destroy_notify(user_data);
    return;
  }
  // Shared because the Messenger copies the handler for each delivery: the copies must use the
  // same user data, and it must be released just once.
  std::shared_ptr<NativeHandler> native(
      new NativeHandler{channel, handler, user_data, destroy_notify});
  Messenger::instance().setHandler(ChannelSide::native, channel->name, channel,
                                   [native](MethodCall call) {
                                     UeMethodCall* wrapped = ue_method_call_new(std::move(call));
                                     native->handler(native->channel, wrapped, native->user_data);
                                     // Gives up only the reference made here. A plug-in that wants
                                     // to answer later must take its own with g_object_ref before
                                     // its handler returns.
                                     g_object_unref(wrapped);
                                   });
}

void ue_method_channel_invoke_method(UeMethodChannel* channel, const gchar* method, GVariant* args,
                                     UeMethodResponseCallback callback, gpointer user_data) {
  g_return_if_fail(UE_IS_METHOD_CHANNEL(channel));
  g_return_if_fail(method != nullptr);
  // Keeps the channel alive until the reply, even if its owner lets go of it meanwhile. The reply
  // callback releases this reference; it also runs for an unanswered call, which ends in an error,
  // and not more than once.
  g_object_ref(channel);
  Messenger::instance().send(ChannelSide::app, channel->name, method, Variant(args),
                             [channel, callback, user_data](MethodResult result) {
                               // Without a callback the result is ignored, but the reference still
                               // has to be released below.
                               if (callback != nullptr) {
                                 UeMethodResponse response{&result};
                                 callback(channel, &response, user_data);
                               }
                               g_object_unref(channel);
                             });
}
