/*
 * Shows one icon in a flat button and fades to the next one when it changes. Two images sit in a
 * stack and take turns: setIcon loads the hidden one and then makes it visible. The click handler
 * is connected once and looks up the stored action at each click, so setOnPressed can exchange it
 * without reconnecting.
 */
#include "vault_ui/views/icon_action_button.h"

#include <gtkmm/stylecontext.h>

#include "vault_ui/views/vault_screen_css.h"

namespace brimlode::vault_ui::views {

namespace {
constexpr int kIconSize = 20;
constexpr int kFadeMs = 200;
}  // namespace

IconActionButton::IconActionButton(const std::string& iconName, const std::string& label,
                                   std::function<void()> onPressed,
                                   std::optional<std::string> colour) {
  get_style_context()->add_class(style::kIconAction);
  set_relief(Gtk::RELIEF_NONE);
  set_valign(Gtk::ALIGN_CENTER);
  icons_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  icons_.set_transition_duration(kFadeMs);
  for (Gtk::Image* image : {&first_, &second_}) {
    image->set_pixel_size(kIconSize);
    icons_.add(*image);
  }
  first_.set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  first_.set_pixel_size(kIconSize);
  iconName_ = iconName;
  icons_.set_visible_child(first_);
  add(icons_);
  if (colour) {
    colour_ = Gtk::CssProvider::create();
    // A provider added to a style context styles that one widget and not its children, so each
    // image gets it. The priority one above the application's lets this colour win over the
    // application's style sheet.
    colour_->load_from_data("image { color: " + *colour + "; }");
    for (Gtk::Image* image : {&first_, &second_}) {
      image->get_style_context()->add_provider(colour_,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
  }
  setLabel(label);
  setOnPressed(std::move(onPressed));
  signal_clicked().connect([this] {
    if (onPressed_) onPressed_();
  });
  // A stack switches only to a child that is shown, so both images must be shown before setIcon
  // can swap them.
  show_all();
}

void IconActionButton::setIcon(const std::string& iconName) {
  // The same name again must not start a fade.
  if (iconName == iconName_) return;
  iconName_ = iconName;
  // The visible image keeps the old icon during the fade. With first_ visible, the new icon goes
  // into second_, and the next change goes back to first_.
  Gtk::Image& next = icons_.get_visible_child() == &first_ ? second_ : first_;
  next.set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  next.set_pixel_size(kIconSize);
  icons_.set_visible_child(next);
}

void IconActionButton::setLabel(const std::string& label) {
  set_tooltip_text(label);
  get_accessible()->set_name(label);
}

void IconActionButton::setOnPressed(std::function<void()> onPressed) {
  onPressed_ = std::move(onPressed);
  set_sensitive(static_cast<bool>(onPressed_));
}

void IconActionButton::setHighlighted(bool highlighted) {
  if (highlighted) {
    get_style_context()->add_class(style::kIconActionHighlighted);
  } else {
    get_style_context()->remove_class(style::kIconActionHighlighted);
  }
}

}  // namespace brimlode::vault_ui::views
