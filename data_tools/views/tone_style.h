#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "data_tools/breach_check_screen.h"
#include "data_tools/security_health_screen.h"
#include "shell/app_theme.h"

namespace brimlode::data_tools::views {

// The theme's style class of a tone.
const char* toneClass(HealthTone tone);
const char* toneClass(BreachTone tone);

void addClass(Gtk::Widget& widget, const char* styleClass);

}  // namespace brimlode::data_tools::views
