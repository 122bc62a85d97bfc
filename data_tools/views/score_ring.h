#pragma once

#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <string>

namespace brimlode::data_tools::views {

// The score as a ring of 120 x 120 filled to score / 100 in the level colour over a 15 % tint of
// it, the score in large bold digits inside. The level colour is the text colour of the tone's
// style class, so that the theme decides it.
class ScoreRing final : public Gtk::DrawingArea {
 public:
  ScoreRing(int64_t score, const char* toneClass);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;

 private:
  int64_t score_;
};

}  // namespace brimlode::data_tools::views
