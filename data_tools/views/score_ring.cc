/*
 * Draws a score as a ring with the number in its centre. The tone's style class sets the widget's
 * text colour, which on_draw() reads on each draw and uses for the faint full circle, the arc over
 * it and the digits.
 */
#include "data_tools/views/score_ring.h"

#include <gdkmm/rgba.h>
#include <gtkmm/stylecontext.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

namespace brimlode::data_tools::views {

namespace {

constexpr int kSize = 120;
constexpr double kLineWidth = 10;

}  // namespace

ScoreRing::ScoreRing(int64_t score, const char* toneClass)
    : score_(std::clamp<int64_t>(score, 0, 100)) {
  get_style_context()->add_class(toneClass);
  set_size_request(kSize, kSize);
  set_halign(Gtk::ALIGN_CENTER);
}

bool ScoreRing::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) {
  const Gdk::RGBA colour = get_style_context()->get_color(get_state_flags());
  const double centre = kSize / 2.0;
  const double radius = centre - kLineWidth / 2;
  cairo->set_line_width(kLineWidth);
  cairo->set_line_cap(Cairo::LINE_CAP_ROUND);
  cairo->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), 0.15);
  cairo->arc(centre, centre, radius, 0, 2 * M_PI);
  cairo->stroke();
  if (score_ > 0) {
    const double start = -M_PI / 2;
    cairo->set_source_rgb(colour.get_red(), colour.get_green(), colour.get_blue());
    cairo->arc(centre, centre, radius, start, start + 2 * M_PI * static_cast<double>(score_) / 100);
    cairo->stroke();
  }
  cairo->set_source_rgb(colour.get_red(), colour.get_green(), colour.get_blue());
  Glib::RefPtr<Pango::Layout> digits = create_pango_layout(std::to_string(score_));
  Pango::FontDescription font("Roboto Bold 30");
  digits->set_font_description(font);
  int width = 0;
  int height = 0;
  digits->get_pixel_size(width, height);
  cairo->move_to(centre - width / 2.0, centre - height / 2.0);
  digits->show_in_cairo_context(cairo);
  return true;
}

}  // namespace brimlode::data_tools::views
