/*
 * Runs the builders of screen parts behind a catch-all, so that a part whose builder throws is
 * replaced by a centred notice while the rest of its view still gets built.
 */
#include "shell/views/error_placeholder.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include "shell/app_theme.h"
#include "shell/error_hooks.h"

namespace brimlode::shell::views {

Gtk::Widget* buildErrorPlaceholder() {
  auto* surface = Gtk::make_managed<Gtk::EventBox>();
  surface->get_style_context()->add_class(style::kErrorPlaceholder);
  auto* label = Gtk::make_managed<Gtk::Label>(kErrorPlaceholderText);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_line_wrap(true);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  label->property_margin() = 24;
  surface->add(*label);
  surface->show_all();
  return surface;
}

Gtk::Widget* buildGuarded(const std::string& part, const std::function<Gtk::Widget*()>& build) {
  try {
    return build();
  } catch (...) {
    // Both calls to std::current_exception() need an exception being handled, so the report has to
    // stay inside this catch block.
    reportFrameworkError(FrameworkErrorDetails{
        std::current_exception(), stackTraceOf(std::current_exception()), "building " + part});
    return buildErrorPlaceholder();
  }
}

}  // namespace brimlode::shell::views
