#include "shell/views/about_dialog.h"

#include <gdkmm/general.h>
#include <gtkmm/icontheme.h>

#include <cmath>

#include "shell/settings_screen.h"

namespace brimlode::shell::views {

namespace {

constexpr int kLogoSize = 96;
constexpr char kRingGreen[] = "#44CC44";

// The program's icon (a padlock) in a green ring.
Glib::RefPtr<Gdk::Pixbuf> ringedLogo() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kLogoSize, kLogoSize);
  auto cairo = Cairo::Context::create(surface);
  const Gdk::RGBA green(kRingGreen);
  const double middle = kLogoSize / 2.0;
  cairo->arc(middle, middle, middle - 4, 0, 2 * M_PI);
  cairo->set_source_rgba(green.get_red(), green.get_green(), green.get_blue(), 0.15);
  cairo->fill_preserve();
  cairo->set_source_rgb(green.get_red(), green.get_green(), green.get_blue());
  cairo->set_line_width(4);
  cairo->stroke();
  Glib::RefPtr<Gtk::IconTheme> theme = Gtk::IconTheme::get_default();
  constexpr int kPadlock = 48;
  try {
    bool symbolic = false;
    Gtk::IconInfo info =
        theme->lookup_icon("changes-prevent-symbolic", kPadlock, Gtk::ICON_LOOKUP_FORCE_SIZE);
    if (info) {
      Glib::RefPtr<Gdk::Pixbuf> padlock = info.load_symbolic(green, green, green, green, symbolic);
      Gdk::Cairo::set_source_pixbuf(cairo, padlock, middle - kPadlock / 2.0,
                                    middle - kPadlock / 2.0);
      cairo->paint();
    }
  } catch (const Glib::Error&) {
    // The ring alone.
  }
  return Gdk::Pixbuf::create(surface, 0, 0, kLogoSize, kLogoSize);
}

}  // namespace

AboutDialogContent::AboutDialogContent(const std::string& version) {
  set_program_name("Brimlode");
  set_version(version);
  set_logo(ringedLogo());
  set_comments(kAboutText);
  set_modal(true);
  signal_response().connect([this](int) { hide(); });
}

}  // namespace brimlode::shell::views
