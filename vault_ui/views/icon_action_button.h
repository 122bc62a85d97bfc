#pragma once

#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>
#include <gtkmm/stack.h>

#include <functional>
#include <optional>
#include <string>

namespace brimlode::vault_ui::views {

// A small round button with one icon (20) and its label as tooltip and accessible name. A new
// icon cross-fades in 200 ms. Without an action the button is insensitive.
class IconActionButton final : public Gtk::Button {
 public:
  IconActionButton(const std::string& iconName, const std::string& label,
                   std::function<void()> onPressed,
                   std::optional<std::string> colour = std::nullopt);

  void setIcon(const std::string& iconName);
  void setLabel(const std::string& label);
  void setOnPressed(std::function<void()> onPressed);
  // The icon in the accent green (an open panel, a chosen filter).
  void setHighlighted(bool highlighted);

 private:
  Gtk::Stack icons_;
  Gtk::Image first_;
  Gtk::Image second_;
  std::string iconName_;
  std::function<void()> onPressed_;
  Glib::RefPtr<Gtk::CssProvider> colour_;
};

}  // namespace brimlode::vault_ui::views
