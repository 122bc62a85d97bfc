#pragma once

#include <gtkmm/bin.h>
#include <gtkmm/box.h>

namespace brimlode::shell::views {

// A page body centred horizontally and at most 600 (or the given) logical pixels wide; narrower
// windows give it their whole width.
class CenteredPageBody final : public Gtk::Bin {
 public:
  static constexpr int kMaxWidth = 600;

  explicit CenteredPageBody(int maxWidth = kMaxWidth);

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  int maxWidth_;
};

// Fills a vertical page box: the title (margin 16) above the body (margin 16), centred and
// scrolling vertically.
void packScrollingPage(Gtk::Box& page, Gtk::Widget& title, Gtk::Widget& body);

}  // namespace brimlode::shell::views
