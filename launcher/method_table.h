#pragma once

#include "engine/ui_engine.h"

// A plug-in's methods by name: each checks nothing itself, the table checks the argument type.
typedef GVariant* (*PluginMethod)(gpointer plugin, GVariant* args, GError** error);

typedef struct {
  const char* name;
  // The GVariant type of the arguments, or NULL for a call without arguments.
  const char* args_type;
  PluginMethod run;
} PluginMethodEntry;

// Answers `call` with the table entry of its name: its result, an error ("bad-arguments" for
// arguments of the wrong type, "failed" for an error of the method) or "not implemented" for a
// name the table lacks. The table ends with an entry whose name is NULL.
void plugin_method_table_dispatch(const PluginMethodEntry* table, gpointer plugin,
                                  UeMethodCall* call);

// The error domain of plug-in method failures.
#define PLUGIN_METHOD_ERROR (plugin_method_error_quark())
GQuark plugin_method_error_quark(void);
