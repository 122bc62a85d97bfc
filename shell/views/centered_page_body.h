#pragma once

#include <gtkmm/bin.h>

namespace brimlode::shell::views {

// A page body centred horizontally and at most 600 logical pixels wide; narrower windows give it
// their whole width.
class CenteredPageBody final : public Gtk::Bin {
 public:
  static constexpr int kMaxWidth = 600;

  CenteredPageBody();

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
};

}  // namespace brimlode::shell::views
