/*
 * Keeps the entry arguments as an owned string vector that init allocates empty and the setter
 * replaces with a deep copy.
 */
#include "engine/ue_project.h"

struct _UeProject {
  GObject parent_instance;
  char** entry_arguments;
};

G_DEFINE_TYPE(UeProject, ue_project, G_TYPE_OBJECT)

static void ue_project_finalize(GObject* object) {
  g_strfreev(UE_PROJECT(object)->entry_arguments);
  G_OBJECT_CLASS(ue_project_parent_class)->finalize(object);
}

static void ue_project_class_init(UeProjectClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ue_project_finalize;
}

// The single zeroed slot is just the terminator, so readers can loop over an empty vector without
// a NULL check.
static void ue_project_init(UeProject* self) { self->entry_arguments = g_new0(char*, 1); }

UeProject* ue_project_new(void) { return UE_PROJECT(g_object_new(ue_project_get_type(), nullptr)); }

void ue_project_set_entry_arguments(UeProject* project, char** arguments) {
  g_return_if_fail(UE_IS_PROJECT(project));
  g_strfreev(project->entry_arguments);
  project->entry_arguments = arguments != nullptr ? g_strdupv(arguments) : g_new0(char*, 1);
}

// The vector is lent: it lasts until the next set call or the project's finalize.
const char* const* ue_project_get_entry_arguments(UeProject* project) {
  g_return_val_if_fail(UE_IS_PROJECT(project), nullptr);
  return project->entry_arguments;
}
