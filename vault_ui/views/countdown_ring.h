#pragma once

#include <gtkmm/drawingarea.h>

#include <optional>

#include "vault_ui/countdown_ring_state.h"

namespace brimlode::vault_ui::views {

// The seconds left of a code's period as a ring (its filled part and the number in tabular
// figures, both in the state's colour) on a grey track; only the track for a period below 1.
class CountdownRing final : public Gtk::DrawingArea {
 public:
  explicit CountdownRing(int size);

  void setState(std::optional<CountdownRingState> state);
  const std::optional<CountdownRingState>& state() const { return state_; }
  // The number shown, "" without one.
  std::string text() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;

 private:
  int size_;
  std::optional<CountdownRingState> state_;
};

}  // namespace brimlode::vault_ui::views
