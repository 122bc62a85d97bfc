#include "platform/async/main_context.h"

#include <glib.h>

#include "platform/async/unhandled_exception.h"

namespace brimlode::platform {

namespace {

gboolean runPosted(gpointer data) {
  try {
    (*static_cast<std::function<void()>*>(data))();
  } catch (...) {
    reportUnhandledException(std::current_exception());
  }
  return G_SOURCE_REMOVE;
}

void deletePosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void postToMainContext(std::function<void()> function) {
  // g_main_context_invoke would run the function in the calling thread when the main context
  // happens to be free, so an idle source is attached explicitly.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, runPosted, new std::function<void()>(std::move(function)),
                        deletePosted);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace brimlode::platform
