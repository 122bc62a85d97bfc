#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace brimlode::shell::views {

// A bold section heading (weight 700, 13 pt, letter spacing 1.0) in the given colour ("#RRGGBB")
// or the theme's primary colour, with optional space above and below.
class SectionTitle : public Gtk::Label {
 public:
  explicit SectionTitle(const std::string& text, std::optional<std::string> colour = std::nullopt,
                        int spaceAbove = 0, int spaceBelow = 0);
};

}  // namespace brimlode::shell::views
