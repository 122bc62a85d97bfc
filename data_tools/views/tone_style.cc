/*
 * Turns the tones of two screens into style class names of the theme and puts such a name on a
 * widget.
 */
#include "data_tools/views/tone_style.h"

#include <gtkmm/stylecontext.h>

namespace brimlode::data_tools::views {

const char* toneClass(HealthTone tone) {
  switch (tone) {
    case HealthTone::success:
      return shell::style::kToneSuccess;
    case HealthTone::warning:
      return shell::style::kToneWarning;
    case HealthTone::danger:
      return shell::style::kToneDanger;
    case HealthTone::muted:
      return shell::style::kToneMuted;
  }
  // Reached by a value that has no case above. With no default label in the switch, the compiler
  // can warn when a new tone is left out.
  return shell::style::kToneMuted;
}

const char* toneClass(BreachTone tone) {
  switch (tone) {
    case BreachTone::found:
      return shell::style::kToneDanger;
    case BreachTone::safe:
      return shell::style::kToneSuccess;
    case BreachTone::failed:
      return shell::style::kToneWarning;
  }
  return shell::style::kToneMuted;
}

void addClass(Gtk::Widget& widget, const char* styleClass) {
  widget.get_style_context()->add_class(styleClass);
}

}  // namespace brimlode::data_tools::views
