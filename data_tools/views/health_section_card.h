#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/revealer.h>

#include <functional>

#include "data_tools/security_health_screen.h"

namespace brimlode::data_tools::views {

// One finding of the report: a card with icon, title, subtitle and count (a check mark for none,
// a badge in the accent tone, or the plain number in the neutral tone) that opens to its rows. A
// card with a route has no count; it opens the route instead.
class HealthSectionCard final : public Gtk::Box {
 public:
  using Open = std::function<void(const HealthRow&)>;

  HealthSectionCard(const HealthSection& section, Open open);

  bool expanded() const { return rows_.get_reveal_child(); }
  void setExpanded(bool expanded) { rows_.set_reveal_child(expanded); }
  Gtk::Button& header() { return header_; }

 private:
  Gtk::Button header_;
  Gtk::Revealer rows_;
};

// A row of a section: the entry's title and, below it, the detail and vault name; a button when
// it opens the entry.
Gtk::Widget* healthRowWidget(const HealthRow& row, const HealthSectionCard::Open& open);

}  // namespace brimlode::data_tools::views
