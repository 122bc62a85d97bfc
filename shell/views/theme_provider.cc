/*
 * Loads the theme's CSS into a new provider at construction and again whenever the theme reports a
 * change. The destructor takes the last provider off the screen.
 */
#include "shell/views/theme_provider.h"

#include <gtkmm/stylecontext.h>

namespace brimlode::shell::views {

ThemeProvider::ThemeProvider(EffectiveTheme& theme, Glib::RefPtr<Gdk::Screen> screen)
    : theme_(theme), screen_(std::move(screen)) {
  install();
  subscription_ = theme_.addListener([this] { install(); });
}

ThemeProvider::~ThemeProvider() {
  if (provider_) Gtk::StyleContext::remove_provider_for_screen(screen_, provider_);
}

void ThemeProvider::install() {
  auto next = Gtk::CssProvider::create();
  next->load_from_data(theme_.theme().css);
  // Added before the old provider is removed, so the screen is never without the theme's styles
  // during a change.
  Gtk::StyleContext::add_provider_for_screen(screen_, next,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (provider_) Gtk::StyleContext::remove_provider_for_screen(screen_, provider_);
  provider_ = next;
}

}  // namespace brimlode::shell::views
