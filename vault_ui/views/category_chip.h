#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <optional>
#include <string>

namespace brimlode::vault_ui::views {

// A rounded chip for one category or filter, without a check mark: the icon (18; the category's
// own when none is given) and the label (13), both in the accent colour on a green fill while
// selected. A click runs the action, selected or not; what selection means is the caller's.
class CategoryChip final : public Gtk::Button {
 public:
  CategoryChip(const std::string& label, bool selected, std::function<void()> onTap,
               std::optional<std::string> iconName = std::nullopt);

  bool selected() const { return selected_; }

 private:
  bool selected_;
};

}  // namespace brimlode::vault_ui::views
