#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/async/timers.h"
#include "shell/views/strength_meter.h"
#include "vault_ui/password_display_state.h"
#include "vault_ui/views/icon_action_button.h"

namespace brimlode::vault_ui::views {

// A read-only password in a framed line: masked (at most 24 bullets) until "Anzeigen", with
// "Kopieren", which turns to "Kopiert" for 1.2 s only after a copy that succeeded; the strength
// meter below. Nothing but "Kein Passwort" without a password.
class PasswordDisplay final : public Gtk::Box {
 public:
  // `onCopy` copies the password and tells whether it reached the clipboard.
  PasswordDisplay(std::optional<std::string> password, platform::Timers& timers,
                  std::function<platform::Task<bool>()> onCopy);

  IconActionButton& revealButton() { return reveal_; }
  IconActionButton& copyButton() { return copy_; }
  Gtk::Label& text() { return text_; }
  shell::views::StrengthMeter& strengthMeter() { return meter_; }

 private:
  void render();

  std::optional<std::string> password_;
  std::function<platform::Task<bool>()> onCopy_;
  PasswordDisplayState state_;
  Gtk::Box line_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label text_;
  IconActionButton reveal_;
  IconActionButton copy_;
  shell::views::StrengthMeter meter_{true};
};

}  // namespace brimlode::vault_ui::views
