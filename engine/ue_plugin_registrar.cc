/*
 * Pairs a plug-in's name with a weak link to the view it serves, so that a registrar can outlive
 * the view without keeping it alive. The name is copied on creation and freed on finalize; the
 * view is looked up afresh on each request.
 */
#include "engine/ue_plugin_registrar.h"

struct _UePluginRegistrar {
  GObject parent_instance;
  gchar* name;
  GWeakRef view;
};

G_DEFINE_TYPE(UePluginRegistrar, ue_plugin_registrar, G_TYPE_OBJECT)

static void ue_plugin_registrar_finalize(GObject* object) {
  UePluginRegistrar* self = UE_PLUGIN_REGISTRAR(object);
  g_free(self->name);
  g_weak_ref_clear(&self->view);
  G_OBJECT_CLASS(ue_plugin_registrar_parent_class)->finalize(object);
}

static void ue_plugin_registrar_class_init(UePluginRegistrarClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ue_plugin_registrar_finalize;
}

static void ue_plugin_registrar_init(UePluginRegistrar* self) {
  // The weak reference needs this before the first set, and the clear in finalize as its
  // counterpart.
  g_weak_ref_init(&self->view, nullptr);
}

UePluginRegistrar* ue_plugin_registrar_new(UeView* view, const gchar* name) {
  auto* self = UE_PLUGIN_REGISTRAR(g_object_new(ue_plugin_registrar_get_type(), nullptr));
  self->name = g_strdup(name);
  g_weak_ref_set(&self->view, view);
  return self;
}

const gchar* ue_plugin_registrar_get_name(UePluginRegistrar* registrar) {
  g_return_val_if_fail(UE_IS_PLUGIN_REGISTRAR(registrar), nullptr);
  return registrar->name;
}

UeView* ue_plugin_registrar_get_view(UePluginRegistrar* registrar) {
  g_return_val_if_fail(UE_IS_PLUGIN_REGISTRAR(registrar), nullptr);
  // Yields a strong reference or NULL, hence the unref below; a caller that keeps the view longer
  // takes its own reference.
  GObject* view = static_cast<GObject*>(g_weak_ref_get(&registrar->view));
  if (view == nullptr) return nullptr;
  // The view is a widget in the window; the registrar only lends it.
  g_object_unref(view);
  return reinterpret_cast<UeView*>(view);
}
