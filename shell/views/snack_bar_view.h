#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <cstdint>

#include "shell/snack_bar_host.h"

namespace brimlode::shell::views {

// The window's notification bar, floating at the bottom of the window's overlay: for a kind with
// an icon a white 18 px icon, a gap of 8 and the white message on the kind's colour; for `info`
// the message alone in the theme's bar colours; the action, if any, at the end.
class SnackBarView final : public Gtk::Box, public SnackSurface {
 public:
  SnackBarView();

  void setHost(SnackBarHost* host) { host_ = host; }

  void showBar(const SnackBar& bar) override;
  void hideBar(uint64_t id) override;

  const Gtk::Label& message() const { return message_; }
  const Gtk::Image& icon() const { return icon_; }
  Gtk::Button& action() { return action_; }

 private:
  void setKindClass(const char* kind);

  SnackBarHost* host_ = nullptr;
  uint64_t shownId_ = 0;
  Gtk::Image icon_;
  Gtk::Label message_;
  Gtk::Button action_;
};

}  // namespace brimlode::shell::views
