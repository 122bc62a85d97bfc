#include "shell/views/centered_page_body.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>

namespace brimlode::shell::views {

CenteredPageBody::CenteredPageBody(int maxWidth) : maxWidth_(maxWidth) {
  set_hexpand(true);
  set_has_window(false);
}

void CenteredPageBody::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
  if (const Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
    child->get_preferred_width(minimum, natural);
  }
  natural = std::max(natural, maxWidth_);
  minimum = std::min(minimum, maxWidth_);
}

void CenteredPageBody::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible()) return;
  const int width = std::min(allocation.get_width(), maxWidth_);
  Gtk::Allocation inner(allocation.get_x() + (allocation.get_width() - width) / 2,
                        allocation.get_y(), width, allocation.get_height());
  child->size_allocate(inner);
}

void packScrollingPage(Gtk::Box& page, Gtk::Widget& title, Gtk::Widget& body) {
  title.property_margin() = 16;
  page.pack_start(title, Gtk::PACK_SHRINK);
  body.property_margin() = 16;
  auto* centred = Gtk::make_managed<CenteredPageBody>();
  centred->add(body);
  auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
  scrolled->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scrolled->add(*centred);
  page.pack_start(*scrolled, Gtk::PACK_EXPAND_WIDGET);
}

}  // namespace brimlode::shell::views
