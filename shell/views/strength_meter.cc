/*
 * Draws four rounded segments and a label that fade from the colours of one password level to
 * those of the next. setScore records both levels and the start time; from then on everything
 * shown is computed from the elapsed time, so no intermediate colours are stored. A tick callback
 * redraws while the fade runs, and applyLabel notes the progress it has reached, which is what
 * ends the redrawing.
 */
#include "shell/views/strength_meter.h"

#include <fmt/format.h>
#include <gdkmm/frameclock.h>
#include <gdkmm/rgba.h>

#include <algorithm>
#include <cmath>

#include "shell/animation_curves.h"

namespace brimlode::shell::views {

namespace {

constexpr int kSegments = 4;
constexpr double kSegmentHeight = 6;
constexpr double kGap = 4;
constexpr double kRadius = 3;

struct Level {
  const char* label;
  const char* colour;
};
// Indexed by level: five entries for four segments, because level 0 lights none.
constexpr std::array<Level, 5> kLevels{{{"Kein Passwort", "#666666"},
                                        {"Schwach", "#FF4444"},
                                        {"Mittel", "#FF9900"},
                                        {"Stark", "#44CC44"},
                                        {"Sehr stark", "#00FF00"}}};

}  // namespace

// Out-of-range scores are pulled in, so 7 becomes 4 and -1 becomes 0; labelOf and colourOf pass
// through here too and cannot index past the table.
int StrengthMeter::levelOf(int score) { return std::clamp(score, 0, 4); }
const char* StrengthMeter::labelOf(int level) { return kLevels.at(levelOf(level)).label; }
const char* StrengthMeter::colourOf(int level) { return kLevels.at(levelOf(level)).colour; }

StrengthMeter::StrengthMeter(bool showLabel) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
  bar_.set_size_request(-1, static_cast<int>(kSegmentHeight));
  bar_.set_hexpand(true);
  bar_.signal_draw().connect(sigc::mem_fun(*this, &StrengthMeter::onDraw), false);
  label_.set_halign(Gtk::ALIGN_START);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(label_, Gtk::PACK_SHRINK);
  bar_.show();
  label_.set_visible(showLabel);
  label_.set_no_show_all(true);
  // The callback stays installed but is idle once labelProgress_ is 1.0. The frame that first
  // reaches 1.0 still draws, because the test looks at the progress of the previous update.
  add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
    if (labelProgress_ < 1.0) {
      bar_.queue_draw();
      applyLabel();
    }
    return true;
  });
  applyLabel();
}

int64_t StrengthMeter::now() const {
  if (now_) return now_();
  Glib::RefPtr<const Gdk::FrameClock> clock = get_frame_clock();
  // Without a window there is no frame clock yet; the monotonic clock uses the same time scale, so
  // a fade begun on one can continue on the other.
  return clock ? clock->get_frame_time() : g_get_monotonic_time();
}

double StrengthMeter::fadeProgress() const {
  // 150 000 µs after the start gives 0.5. The initial fadeStart_ of -kFadeMicros counts as
  // finished for times from 0 on, so a new meter does not fade in.
  const double elapsed = static_cast<double>(now() - fadeStart_);
  return std::clamp(elapsed / static_cast<double>(kFadeMicros), 0.0, 1.0);
}

void StrengthMeter::setScore(int score) {
  const int level = levelOf(score);
  // Typing that leaves the level unchanged must not restart a running fade.
  if (level == level_) return;
  previousLevel_ = level_;
  level_ = level;
  fadeStart_ = now();
  bar_.queue_draw();
  // Shows the new text at once and sets labelProgress_ back to the start of the fade, which sets
  // the tick callback to work again.
  applyLabel();
}

std::string StrengthMeter::accessibleLabel() const {
  return fmt::format("Passwortstärke: {}, {} von 4", labelOf(level_), level_);
}

StrengthMeter::Rgb StrengthMeter::trackColour() const {
  Gdk::RGBA colour;
  if (!get_style_context()->lookup_color("strength_track", colour)) colour.set("#808080");
  return {colour.get_red(), colour.get_green(), colour.get_blue()};
}

StrengthMeter::Rgb StrengthMeter::targetOf(int segment, int level) const {
  // Level 2 lights segments 0 and 1, both in level 2's colour; segments 2 and 3 keep the track
  // colour.
  if (segment >= level) return trackColour();
  Gdk::RGBA colour(colourOf(level));
  return {colour.get_red(), colour.get_green(), colour.get_blue()};
}

StrengthMeter::Rgb StrengthMeter::shownOf(int segment) const {
  const double t = easeInOut(fadeProgress());
  // From level 1 to 3, segment 0 goes from red to green, segments 1 and 2 from track to green, and
  // segment 3 does not change.
  Rgb from = targetOf(segment, previousLevel_);
  Rgb to = targetOf(segment, level_);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

std::string StrengthMeter::segmentColour(int segment) const {
  Rgb colour = shownOf(segment);
  const auto byte = [](double value) { return static_cast<int>(std::lround(value * 255.0)); };
  return fmt::format("#{:02X}{:02X}{:02X}", byte(colour.r), byte(colour.g), byte(colour.b));
}

void StrengthMeter::applyLabel() {
  labelProgress_ = fadeProgress();
  const double t = easeInOut(labelProgress_);
  Gdk::RGBA from(colourOf(previousLevel_));
  Gdk::RGBA to(colourOf(level_));
  const auto mix = [t](double a, double b) {
    return static_cast<int>(std::lround((a + (b - a) * t) * 255.0));
  };
  const std::string colour =
      fmt::format("#{:02X}{:02X}{:02X}", mix(from.get_red(), to.get_red()),
                  mix(from.get_green(), to.get_green()), mix(from.get_blue(), to.get_blue()));
  // The labels come from kLevels and contain no markup characters, so they need no escaping.
  label_.set_markup(fmt::format("<span foreground=\"{}\" size=\"12pt\" weight=\"500\">{}</span>",
                                colour, labelOf(level_)));
  get_accessible()->set_name(accessibleLabel());
  get_accessible()->set_description(labelOf(level_));
}

bool StrengthMeter::onDraw(const Cairo::RefPtr<Cairo::Context>& cairo) {
  const double width = bar_.get_allocated_width();
  // Three gaps separate four segments: a width of 400 gives (400 - 12) / 4 = 97 each, and segment
  // 1 starts at 101.
  const double segment = (width - kGap * (kSegments - 1)) / kSegments;
  for (int i = 0; i < kSegments; ++i) {
    const double x = i * (segment + kGap);
    Rgb colour = shownOf(i);
    cairo->begin_new_sub_path();
    // The four corner arcs run clockwise from the top right, and cairo joins them with straight
    // lines.
    cairo->arc(x + segment - kRadius, kRadius, kRadius, -M_PI / 2, 0);
    cairo->arc(x + segment - kRadius, kSegmentHeight - kRadius, kRadius, 0, M_PI / 2);
    cairo->arc(x + kRadius, kSegmentHeight - kRadius, kRadius, M_PI / 2, M_PI);
    cairo->arc(x + kRadius, kRadius, kRadius, M_PI, 3 * M_PI / 2);
    cairo->close_path();
    cairo->set_source_rgb(colour.r, colour.g, colour.b);
    cairo->fill();
  }
  return true;
}

}  // namespace brimlode::shell::views
