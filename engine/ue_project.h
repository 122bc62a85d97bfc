#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

// The engine project: what the application is started with (the entry point's arguments).
G_DECLARE_FINAL_TYPE(UeProject, ue_project, UE, PROJECT, GObject)

UeProject* ue_project_new(void);

// Keeps a copy of the NULL-terminated vector `arguments` (NULL means none).
void ue_project_set_entry_arguments(UeProject* project, char** arguments);

// The kept arguments, NULL-terminated; never NULL.
const char* const* ue_project_get_entry_arguments(UeProject* project);

G_END_DECLS
