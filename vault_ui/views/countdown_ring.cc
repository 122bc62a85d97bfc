/*
 * Draws a countdown as a ring with a number in its middle. setState() stores the new state and
 * asks for a redraw; on_draw() then paints the grey track and, when there is a state, the coloured
 * arc and the number from text().
 */
#include "vault_ui/views/countdown_ring.h"

#include <gdkmm/rgba.h>
#include <pangomm/layout.h>

#include <cmath>
#include <numbers>

namespace brimlode::vault_ui::views {

namespace {
constexpr double kStroke = 4.0;
}  // namespace

CountdownRing::CountdownRing(int size) : size_(size) {
  set_size_request(size, size);
  set_valign(Gtk::ALIGN_CENTER);
}

void CountdownRing::setState(std::optional<CountdownRingState> state) {
  // An equal state ends here, so repeated updates cause neither a redraw nor a new accessible
  // name.
  if (state == state_) return;
  state_ = std::move(state);
  get_accessible()->set_name(text());
  queue_draw();
}

std::string CountdownRing::text() const {
  return state_ ? std::to_string(state_->remaining) : std::string();
}

bool CountdownRing::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) {
  const double centre = size_ / 2.0;
  // The line is centred on the radius, so the ring stays inside the widget: size 48 gives centre
  // 24, radius 20 and an outer edge at 22.
  const double radius = centre - kStroke;
  cairo->set_line_width(kStroke);
  cairo->set_source_rgba(0.5, 0.5, 0.5, 0.25);
  cairo->arc(centre, centre, radius, 0, 2 * std::numbers::pi);
  cairo->stroke();
  if (!state_) return true;

  Gdk::RGBA colour(state_->color);
  cairo->set_source_rgb(colour.get_red(), colour.get_green(), colour.get_blue());
  cairo->set_line_cap(Cairo::LINE_CAP_ROUND);
  // Angle 0 points to the right and grows clockwise here, so the arc starts a quarter turn back,
  // at the top. A fraction of 0.5 ends at the bottom.
  const double start = -std::numbers::pi / 2;
  cairo->arc(centre, centre, radius, start, start + 2 * std::numbers::pi * state_->fraction);
  cairo->stroke();

  // Tabular figures keep the number from jumping as it counts down.
  Glib::RefPtr<Pango::Layout> layout = create_pango_layout("");
  // Markup sizes are in 1024ths of a point, which is PANGO_SCALE. Size 48 gives 12 * 1024 = 12288,
  // so 12 points; the division drops any remainder first.
  layout->set_markup("<span font_features=\"tnum\" weight=\"bold\" size=\"" +
                     std::to_string(size_ / 4 * PANGO_SCALE) + "\">" + text() + "</span>");
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  cairo->move_to(centre - width / 2.0, centre - height / 2.0);
  layout->show_in_cairo_context(cairo);
  return true;
}

}  // namespace brimlode::vault_ui::views
