#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// The program's application object: application id BRIMLODE_APP_ID, every start its own process.
MyApplication* my_application_new(void);
