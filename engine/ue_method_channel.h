#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

// The native side of a named method channel between a launcher plug-in and the application.
// Arguments and results are GVariants; every call is answered asynchronously from the main loop.

typedef enum {
  UE_METHOD_RESPONSE_SUCCESS,
  UE_METHOD_RESPONSE_ERROR,
  // No handler is registered on the application's side of the channel.
  UE_METHOD_RESPONSE_NOT_IMPLEMENTED,
} UeMethodResponseKind;

// A reply to a call the native side made; valid only during the response callback.
typedef struct _UeMethodResponse UeMethodResponse;

UeMethodResponseKind ue_method_response_get_kind(const UeMethodResponse* response);
// The result value of a success, or NULL; transfer none.
GVariant* ue_method_response_get_result(const UeMethodResponse* response);
const gchar* ue_method_response_get_error_code(const UeMethodResponse* response);
const gchar* ue_method_response_get_error_message(const UeMethodResponse* response);

// A call from the application. The first response answers it; a call released without a
// response is answered with the error "no-reply".
G_DECLARE_FINAL_TYPE(UeMethodCall, ue_method_call, UE, METHOD_CALL, GObject)

const gchar* ue_method_call_get_name(UeMethodCall* call);
// The arguments, or NULL; transfer none.
GVariant* ue_method_call_get_args(UeMethodCall* call);
// `result` may be NULL or floating.
void ue_method_call_respond_success(UeMethodCall* call, GVariant* result);
void ue_method_call_respond_error(UeMethodCall* call, const gchar* code, const gchar* message);
void ue_method_call_respond_not_implemented(UeMethodCall* call);

G_DECLARE_FINAL_TYPE(UeMethodChannel, ue_method_channel, UE, METHOD_CHANNEL, GObject)

typedef void (*UeMethodCallHandler)(UeMethodChannel* channel, UeMethodCall* call,
                                    gpointer user_data);
typedef void (*UeMethodResponseCallback)(UeMethodChannel* channel, const UeMethodResponse* response,
                                         gpointer user_data);

UeMethodChannel* ue_method_channel_new(const gchar* name);

// Handles the application's calls on this channel until replaced or the channel is finalized.
// The call is lent to the handler; it takes a reference to answer later.
void ue_method_channel_set_method_call_handler(UeMethodChannel* channel,
                                               UeMethodCallHandler handler, gpointer user_data,
                                               GDestroyNotify destroy_notify);

// Calls `method` on the application's side; `callback` (may be NULL) gets the response.
void ue_method_channel_invoke_method(UeMethodChannel* channel, const gchar* method, GVariant* args,
                                     UeMethodResponseCallback callback, gpointer user_data);

G_END_DECLS
