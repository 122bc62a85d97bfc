#pragma once

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>

#include "platform/subscription.h"
#include "shell/effective_theme.h"

namespace brimlode::shell::views {

// Puts the theme in force on every widget of a screen through one style provider at application
// priority, and swaps the provider when the theme changes: every widget restyles at once, nothing
// is rebuilt.
class ThemeProvider {
 public:
  ThemeProvider(EffectiveTheme& theme, Glib::RefPtr<Gdk::Screen> screen);
  ~ThemeProvider();
  ThemeProvider(const ThemeProvider&) = delete;
  ThemeProvider& operator=(const ThemeProvider&) = delete;

 private:
  void install();

  EffectiveTheme& theme_;
  Glib::RefPtr<Gdk::Screen> screen_;
  Glib::RefPtr<Gtk::CssProvider> provider_;
  platform::Subscription subscription_;
};

}  // namespace brimlode::shell::views
