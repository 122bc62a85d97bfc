#include "shell/views/busy_button.h"

namespace brimlode::shell::views {

BusyButton::BusyButton(const std::string& text) : label_(text) {
  get_style_context()->add_class("suggested-action");
  get_accessible()->set_name(text);
  content_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_size_request(20, 20);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  content_.pack_start(spinner_, Gtk::PACK_SHRINK);
  add(content_);
  content_.show();
  label_.show();
  // Only setBusy() shows and hides them, also when the dialog around is shown again whole.
  label_.set_no_show_all(true);
  spinner_.set_no_show_all(true);
}

void BusyButton::setLabel(const std::string& text) {
  label_.set_text(text);
  get_accessible()->set_name(text);
}

void BusyButton::setBusy(bool busy) {
  label_.set_visible(!busy);
  spinner_.set_visible(busy);
  if (busy) {
    spinner_.start();
  } else {
    spinner_.stop();
  }
}

}  // namespace brimlode::shell::views
