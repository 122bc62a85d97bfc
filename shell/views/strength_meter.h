#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace brimlode::shell::views {

// The strength of a password as four segments and, when asked, the level's label below, for a
// score that the caller computes with passwordStrength. A change of level fades segments and label
// to the new colours over 300 ms.
class StrengthMeter final : public Gtk::Box {
 public:
  static constexpr int64_t kFadeMicros = 300'000;

  // The level for a score (clamped to 0..4), its label and its colour "#RRGGBB".
  static int levelOf(int score);
  static const char* labelOf(int level);
  static const char* colourOf(int level);

  explicit StrengthMeter(bool showLabel);

  void setScore(int score);
  int level() const { return level_; }
  // The label shown (also while hidden) and what assistive technology reads.
  std::string labelText() const { return label_.get_text(); }
  std::string accessibleLabel() const;
  // A segment's colour now, as "#RRGGBB"; the track colour is the theme's "strength_track".
  std::string segmentColour(int segment) const;

  // Where the fade takes its time from, in microseconds; the frame clock unless a test sets one.
  void setTimeSource(std::function<int64_t()> now) { now_ = std::move(now); }

 private:
  struct Rgb {
    double r, g, b;
  };
  Rgb trackColour() const;
  Rgb targetOf(int segment, int level) const;
  Rgb shownOf(int segment) const;
  double fadeProgress() const;
  void applyLabel();
  bool onDraw(const Cairo::RefPtr<Cairo::Context>& cairo);
  int64_t now() const;

  Gtk::DrawingArea bar_;
  Gtk::Label label_;
  int level_ = 0;
  int previousLevel_ = 0;
  int64_t fadeStart_ = -kFadeMicros;
  // How far the fade had come when the label was last coloured.
  double labelProgress_ = 1.0;
  std::function<int64_t()> now_;
};

}  // namespace brimlode::shell::views
