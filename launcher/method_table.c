/*
 * Answers a plug-in call by searching the table for its name, checking the argument type and then
 * running the method. Each path through the dispatcher gives the call one response.
 */
#include "launcher/method_table.h"

G_DEFINE_QUARK(brimlode - plugin - method - error, plugin_method_error)

static gboolean args_match(const PluginMethodEntry* entry, GVariant* args) {
  /* An entry without arguments accepts both a missing value and the empty tuple. */
  if (entry->args_type == NULL)
    return args == NULL || g_variant_is_of_type(args, G_VARIANT_TYPE_UNIT);
  return args != NULL && g_variant_is_of_type(args, G_VARIANT_TYPE(entry->args_type));
}

void plugin_method_table_dispatch(const PluginMethodEntry* table, gpointer plugin,
                                  UeMethodCall* call) {
  const gchar* name = ue_method_call_get_name(call);
  GVariant* args = ue_method_call_get_args(call);
  for (const PluginMethodEntry* entry = table; entry->name != NULL; ++entry) {
    if (g_strcmp0(entry->name, name) != 0) continue;
    if (!args_match(entry, args)) {
      g_autofree gchar* message =
          g_strdup_printf("%s expects arguments of type %s", name,
                          entry->args_type != NULL ? entry->args_type : "()");
      ue_method_call_respond_error(call, "bad-arguments", message);
      return;
    }
    GError* error = NULL;
    GVariant* result = entry->run(plugin, args, &error);
    /* The error alone decides, since NULL is a valid result of a success. A result returned along
       with an error is not used, so a failing method returns NULL. */
    if (error != NULL) {
      ue_method_call_respond_error(call, "failed", error->message);
      g_error_free(error);
      return;
    }
    ue_method_call_respond_success(call, result);
    return;
  }
  ue_method_call_respond_not_implemented(call);
}
